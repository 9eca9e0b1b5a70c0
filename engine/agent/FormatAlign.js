// The alignment commands carried out by the engine layer's agent itself, and the states of the
// block commands: the paragraphs of the selection are those of the block commands
// (FormatParagraphs.js, loaded before this file with FormatBlock.js), every alignment is read before
// the first change.
(function (agent) {
  'use strict';
  const zf = agent.format;
  const { paragraphsOf, siblings, moveInto, dropTrailingBreak, isSubstance, isBreak, followingNode, isRendered,
    splitUpTo, HOLDERS } = zf.block;
  const COLLAPSIBLE = zf.COLLAPSIBLE;
  const BLOCK_TAGS = new Set(zf.BLOCK_TAGS);
  // Holders that take an alignment themselves when they hold a single paragraph.
  const ALIGNED_HOLDERS = new Set(['LI', 'TD', 'TH', 'CAPTION']);

  // ---- alignment ------------------------------------------------------------------------------------

  // The alignment a block gives its text, with the default 'start' read as the side it means.
  function alignmentOf(element) {
    const style = getComputedStyle(element);
    const rtl = style.direction === 'rtl';
    switch (style.textAlign) {
    case 'start': return rtl ? 'right' : 'left';
    case 'end': return rtl ? 'left' : 'right';
    case '-webkit-center': return 'center';
    case '-webkit-left': return 'left';
    case '-webkit-right': return 'right';
    default: return style.textAlign;
    }
  }
  // Where an alignment's paragraphs end: the engine aligns the paragraph the selection ends in even
  // where it ends at that paragraph's very start, before its first text or between two blocks;
  // an end after the last content of a block stays in that block. The first text or object the
  // reader sees from the end on, or null where the selection's own paragraphs reach no further.
  function endParagraphStart(range) {
    const root = document.body;
    const end = range.endContainer, offset = range.endOffset;
    // White space between blocks is no text of its own: an end in it lies between the blocks.
    const blank = end.nodeType === 3 && COLLAPSIBLE.test(end.data);
    if (end.nodeType !== 1 && (end.nodeType !== 3 || (offset > 0 && !blank))) return null;
    const from = end.nodeType === 3 ? end : end.childNodes[offset] || followingNode(end, root);
    if (!root || !from) return null;
    const shows = (n) => isSubstance(n) && isRendered(n.nodeType === 3 ? n.parentNode : n);
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    walker.currentNode = from;
    let next = from;
    while (next && !shows(next)) next = walker.nextNode();
    if (!next || (end.nodeType === 3 && !blank)) return next;
    let block = blank ? end.parentNode : end;
    while (block !== root && !BLOCK_TAGS.has(block.tagName)) block = block.parentNode;
    if (block.contains(next)) return next;
    let last = offset > 0 && !blank ? end.childNodes[offset - 1] : end;
    while (last !== end && last.lastChild) last = last.lastChild;
    const back = document.createTreeWalker(block, NodeFilter.SHOW_ALL);
    back.currentNode = last;
    for (let n = last; n; n = back.previousNode()) if (shows(n)) return null;
    return next;
  }
  // Where text keeps its line ends, each line is a paragraph of its own for the engine: a paragraph
  // of such text gives the lines from the one the selection starts in to the one it ends in (even
  // at that line's very start), each a paragraph. The texts are split after the line ends and the
  // inline elements with them; a line end stays at the end of its line. Returns the paragraphs
  // that take the place of u.
  function linesOf(u, from, to, splitText, marks) {
    if (!u.first || !/^(pre|pre-wrap|pre-line|break-spaces)$/.test(getComputedStyle(u.container).whiteSpace)) return [u];
    const texts = [];
    for (const n of siblings(u.first, u.last)) {
      if (n.nodeType === 3) { texts.push(n); continue; }
      if (n.nodeType !== 1) continue;
      const walker = document.createTreeWalker(n, NodeFilter.SHOW_TEXT);
      for (let t = walker.nextNode(); t; t = walker.nextNode()) texts.push(t);
    }
    const point = (r, [node, offset]) => {
      r.setStart(node, Math.min(offset, node.nodeType === 3 ? node.length : node.childNodes.length));
      r.collapse(true);
      return r;
    };
    const start = point(marks[0], from), end = point(marks[1], to);
    // Every line end of the unit as the point after it, in order; those before the selection's
    // start and from the end's line end on are left out. The first point kept starts the first
    // line unless the selection's start lies before every line end.
    const cuts = [];
    let first = true, last = false;
    for (const t of texts) {
      for (let k = t.data.indexOf('\n'); k >= 0 && !last; k = t.data.indexOf('\n', k + 1)) {
        if (start.comparePoint(t, k + 1) <= 0) { cuts.length = 0; cuts.push([t, k + 1]); first = false; continue; }
        cuts.push([t, k + 1]);
        if (end.comparePoint(t, k) >= 0) last = true;
      }
      if (last) break;
    }
    if (cuts.length === 0) return [u];
    const pieceAt = ([t, k]) => {
      let n;
      if (k < t.length) {
        n = splitText(t, k);
      } else {
        n = t;
        while (!n.nextSibling && n.parentNode !== u.container) n = n.parentNode;
        n = n.nextSibling;
        if (!n) return null;
      }
      return splitUpTo(n, u.container, true);
    };
    // From the last point back, so that each split leaves the points before it where they are.
    const pieces = cuts.map(() => null);
    for (let i = cuts.length - 1; i >= 0; --i) pieces[i] = pieceAt(cuts[i]);
    // The points start lines, after the unit's own start where the selection starts in its first
    // line; the last point ends the last line where the selection ends before the unit's end.
    const bounds = first ? [u.first, ...pieces] : pieces;
    const lineStarts = last ? bounds.slice(0, -1) : bounds;
    const lines = [];
    for (let i = 0; i < lineStarts.length; ++i) {
      if (!lineStarts[i]) continue;
      const next = i + 1 < lineStarts.length ? lineStarts[i + 1] : last ? bounds[bounds.length - 1] : null;
      lines.push({ container: u.container, first: lineStarts[i], last: next ? next.previousSibling : u.last, whole: false,
                   line: true });
    }
    return lines;
  }
  function justify(range, align) {
    const through = endParagraphStart(range);
    const { units: blocks, restore, splitText, ends } = paragraphsOf(range, through);
    // Two ranges mark the selection's ends for every paragraph: the document keeps each range it
    // holds up to date on every change, so a pair per paragraph would cost with every write.
    const marks = [document.createRange(), document.createRange()];
    const units = blocks.flatMap((u) => {
      const { start, end } = ends();
      return linesOf(u, start, through ? [through, 0] : end, splitText, marks);
    });
    // Every selected paragraph ends with this alignment and no other; whether all the selection
    // shows it is read afresh, since a control such as a button aligns its own text.
    const states = {};
    for (const [name, a] of [['justifyleft', 'left'], ['justifycenter', 'center'], ['justifyright', 'right'],
                             ['justifyfull', 'justify']]) if (a !== align) states[name] = false;
    // Every style is read before the first change.
    const cache = new Map();
    const changing = units.filter((u) => {
      let a = cache.get(u.container);
      if (a === undefined) { a = alignmentOf(u.container); cache.set(u.container, a); }
      return a !== align;
    });
    for (const u of changing) {
      if (u.whole && (!HOLDERS.has(u.container.tagName) || ALIGNED_HOLDERS.has(u.container.tagName))) {
        u.container.style.textAlign = align;
      } else {
        const nodes = siblings(u.first, u.last);
        const div = document.createElement('div');
        div.style.textAlign = align;
        u.container.insertBefore(div, u.first);
        dropTrailingBreak(nodes);
        moveInto(div, nodes);
        if (u.line) dropLineEnd(div);
      }
    }
    return { range: restore(), states };
  }
  // A line of preformatted text that became a block of its own ends with the block: its line end
  // would only repeat the break.
  function dropLineEnd(block) {
    let n = block.lastChild;
    while (n && n.nodeType === 1) n = n.lastChild;
    if (n && n.nodeType === 3 && n.data.endsWith('\n')) n.deleteData(n.length - 1, 1);
  }
  // Whether every selected paragraph has the alignment; stops at the first that has not.
  function justifyState(range, align) {
    const root = document.body;
    if (!root) return false;
    let start = range.startContainer.nodeType === 3 ? range.startContainer
      : (range.startContainer.childNodes[range.startOffset] || followingNode(range.startContainer, root));
    const stop = range.endContainer.nodeType === 3 ? followingNode(range.endContainer, root)
      : (range.endContainer.childNodes[range.endOffset] || followingNode(range.endContainer, root));
    if (!start) return false;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    walker.currentNode = start;
    let lastParent = null, seen = false;
    for (let n = start; n && n !== stop; n = walker.nextNode()) {
      // Text decides: a control or a picture shows no alignment of its own.
      if (n.nodeType !== 3 || !isSubstance(n)) continue;
      const parent = n.parentElement;
      if (parent === lastParent) continue;
      lastParent = parent;
      // The choices of a list box are drawn by the control, not laid out as text, and hidden text
      // shows no alignment.
      if (parent.closest('select, option, textarea')) continue;
      seen = true;
      if (alignmentOf(parent) !== align && isRendered(parent)) return false;
    }
    if (!seen) {
      const e = range.startContainer.nodeType === 1 ? range.startContainer : range.startContainer.parentElement;
      return !!e && alignmentOf(e) === align;
    }
    return true;
  }

  // ---- list state ---------------------------------------------------------------------------------

  // The first (or last) text the reader sees of the selection, where the engine sees it start (or
  // end): a boundary at the very end of a text (or start) takes nothing of it.
  function edgeText(range, atStart) {
    const container = atStart ? range.startContainer : range.endContainer;
    const root = document.body;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    let n;
    if (container.nodeType === 3) {
      walker.currentNode = container;
      n = atStart ? (range.startOffset < container.length ? container : walker.nextNode())
                  : (range.endOffset > 0 ? container : walker.previousNode());
    } else if (atStart) {
      const from = container.childNodes[range.startOffset] || followingNode(container, root);
      if (!from) return container;
      walker.currentNode = from;
      n = from.nodeType === 3 ? from : walker.nextNode();
    } else {
      let last = container.childNodes[range.endOffset - 1];
      if (!last) return container;
      while (last.lastChild) last = last.lastChild;
      walker.currentNode = last;
      n = last.nodeType === 3 ? last : walker.previousNode();
    }
    while (n && (COLLAPSIBLE.test(n.data) || !isRendered(n.parentNode)))
      n = atStart ? walker.nextNode() : walker.previousNode();
    return n && range.intersectsNode(n) ? n : container;
  }
  function enclosing(node, tag) {
    for (let e = node.nodeType === 1 ? node : node.parentNode; e && e !== document.body; e = e.parentNode)
      if (e.tagName === tag) return e;
    return null;
  }
  function listState(range, tag) {
    const start = enclosing(edgeText(range, true), tag);
    if (!start || start !== enclosing(edgeText(range, false), tag)) return false;
    // A list that holds a list of the other kind is not wholly of this kind.
    return !start.querySelector(tag === 'OL' ? 'ul' : 'ol');
  }

  // The state after a list command put every selected paragraph into lists of its kind: on where
  // both ends lie in such lists, even two that the engine would have made one list of (it moves
  // the paragraphs of different blocks into one); lists in different table cells stay apart for
  // the engine too.
  zf.listedState = (range, tag) => {
    const other = tag === 'OL' ? 'ul' : 'ol';
    const start = enclosing(edgeText(range, true), tag), end = enclosing(edgeText(range, false), tag);
    const cell = (list) => list.parentNode.closest('td, th');
    return !!start && !!end && cell(start) === cell(end) && !start.querySelector(other) && !end.querySelector(other);
  };

  zf.commands.justifyleft = (range) => justify(range, 'left');
  zf.commands.justifycenter = (range) => justify(range, 'center');
  zf.commands.justifyright = (range) => justify(range, 'right');
  zf.commands.justifyfull = (range) => justify(range, 'justify');
  zf.states.justifyleft = (range) => justifyState(range, 'left');
  zf.states.justifycenter = (range) => justifyState(range, 'center');
  zf.states.justifyright = (range) => justifyState(range, 'right');
  zf.states.justifyfull = (range) => justifyState(range, 'justify');
  zf.states.insertorderedlist = (range) => listState(range, 'OL');
  zf.states.insertunorderedlist = (range) => listState(range, 'UL');
})(__zoAgent);
