// The text direction of the selected paragraphs (left to right, right to left), carried out by the
// agent at any size: the engine has no command for it. The paragraphs are those of the alignment
// (FormatParagraphs.js), every direction is read before the first change, and the pass is linear.
(function (agent) {
  'use strict';
  const zf = agent.format;
  const { paragraphsOf, siblings, moveInto, dropTrailingBreak, isSubstance, followingNode, isRendered, HOLDERS } = zf.block;
  // Holders that take a direction themselves when they hold a single paragraph.
  const DIRECTED_HOLDERS = new Set(['LI', 'TD', 'TH', 'CAPTION']);

  function directionOf(element) {
    return getComputedStyle(element).direction === 'rtl' ? 'rtl' : 'ltr';
  }
  // Gives every selected paragraph the direction; those that have it already stay as they are.
  function direct(range, dir) {
    const { units, restore } = paragraphsOf(range, null);
    const cache = new Map();
    const changing = units.filter((u) => {
      let d = cache.get(u.container);
      if (d === undefined) { d = directionOf(u.container); cache.set(u.container, d); }
      return d !== dir;
    });
    for (const u of changing) {
      if (u.whole && (!HOLDERS.has(u.container.tagName) || DIRECTED_HOLDERS.has(u.container.tagName))) {
        u.container.setAttribute('dir', dir);
      } else {
        const nodes = siblings(u.first, u.last);
        const div = document.createElement('div');
        div.setAttribute('dir', dir);
        u.container.insertBefore(div, u.first);
        dropTrailingBreak(nodes);
        moveInto(div, nodes);
      }
    }
    const states = { dirltr: dir === 'ltr', dirrtl: dir === 'rtl' };
    return { range: restore(), states };
  }
  // Whether every selected paragraph runs in the direction; at a caret, the caret's paragraph.
  // Stops at the first text that runs the other way.
  function directionState(range, dir) {
    const root = document.body;
    if (!root || !range) return false;
    const startNode = range.startContainer;
    if (range.collapsed) {
      const e = startNode.nodeType === 1 ? startNode : startNode.parentElement;
      return !!e && directionOf(e) === dir;
    }
    const start = startNode.nodeType === 3 ? startNode : (startNode.childNodes[range.startOffset] || followingNode(startNode, root));
    const stop = range.endContainer.nodeType === 3 ? followingNode(range.endContainer, root)
      : (range.endContainer.childNodes[range.endOffset] || followingNode(range.endContainer, root));
    if (!start) return false;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    walker.currentNode = start;
    let lastParent = null, seen = false;
    for (let n = start.nodeType === 3 ? start : walker.nextNode(); n && n !== stop; n = walker.nextNode()) {
      if (!isSubstance(n)) continue;
      const parent = n.parentElement;
      if (parent === lastParent) continue;
      lastParent = parent;
      seen = true;
      if (directionOf(parent) !== dir && isRendered(parent)) return false;
    }
    if (!seen) {
      const e = startNode.nodeType === 1 ? startNode : startNode.parentElement;
      return !!e && directionOf(e) === dir;
    }
    return true;
  }

  zf.commands.dirltr = (range) => direct(range, 'ltr');
  zf.commands.dirrtl = (range) => direct(range, 'rtl');
  zf.states.dirltr = (range) => directionState(range, 'ltr');
  zf.states.dirrtl = (range) => directionState(range, 'rtl');
  // The engine has neither command nor state: the agent answers at any size, a caret included.
  const always = () => true;
  Object.assign(zf.ownAtAnySize, { dirltr: always, dirrtl: always });
  zf.ownStatesAlways = new Set(['dirltr', 'dirrtl']);
})(__zoAgent);
