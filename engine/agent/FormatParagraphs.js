// The paragraphs of a selection, as the block commands (FormatBlock.js) and the alignments
// (FormatAlign.js) see them: a block that holds one line of inline content, or a run of inline
// content ended by <br> or a block. Inline elements are split after the breaks inside them (and,
// for indents and alignments, around the blocks and the parts that cannot be edited inside them)
// first; every reading happens before the commands write.
(function (agent) {
  'use strict';
  const zf = agent.format;
  // Elements that start a block of their own; everything else is inline content of a paragraph.
  const BLOCK_TAGS = new Set(zf.BLOCK_TAGS);
  // Content that is a paragraph's substance besides visible text.
  const OBJECT_TAGS = new Set(['BR', 'IMG', 'INPUT', 'BUTTON', 'SELECT', 'TEXTAREA', 'OBJECT',
    'EMBED', 'IFRAME', 'VIDEO', 'AUDIO', 'CANVAS', 'svg']);
  // Blocks that hold paragraphs but are never a paragraph themselves: their inline runs are
  // wrapped, never the block.
  const HOLDERS = new Set(['BODY', 'BLOCKQUOTE', 'TD', 'TH', 'CAPTION', 'LI', 'DL', 'OL', 'UL',
    'TABLE', 'TBODY', 'THEAD', 'TFOOT', 'TR', 'FORM', 'FIELDSET', 'DETAILS', 'HTML', 'MENU', 'DIR']);
  // Blocks that hold no content of their own.
  const VOID_BLOCKS = new Set(['HR', 'COL', 'COLGROUP']);
  const COLLAPSIBLE = zf.COLLAPSIBLE;
  const LOCKED_SELECTOR = '[contenteditable="false"]';
  const BLOCK_SELECTOR = zf.BLOCK_TAGS.map((t) => t.toLowerCase()).join(',');
  // What ends a paragraph inside its inline elements besides a line break: a block, and for
  // indents and alignments a part that cannot be edited (a list takes such a part in with the text
  // around it, as the engine's command does).
  const ENDS = {
    withBlocks: { holds: BLOCK_SELECTOR + ',' + LOCKED_SELECTOR, cuts: 'br,' + BLOCK_SELECTOR + ',' + LOCKED_SELECTOR },
    blocks: { holds: BLOCK_SELECTOR, cuts: 'br,' + BLOCK_SELECTOR },
  };

  function isBlock(node) {
    return node.nodeType === 1 && BLOCK_TAGS.has(node.tagName);
  }
  function isBreak(node) {
    return node.nodeType === 1 && node.tagName === 'BR';
  }
  function isBlank(node) {
    return node.nodeType === 8 || (node.nodeType === 3 && COLLAPSIBLE.test(node.data));
  }
  // Whether the node is what a paragraph is made of: visible text or an object.
  function isSubstance(node) {
    if (node.nodeType === 3) return !COLLAPSIBLE.test(node.data);
    return node.nodeType === 1 && OBJECT_TAGS.has(node.tagName);
  }
  function previousMeaningful(node) {
    let n = node.previousSibling;
    while (n && isBlank(n)) n = n.previousSibling;
    return n;
  }
  function nextMeaningful(node) {
    let n = node.nextSibling;
    while (n && isBlank(n)) n = n.nextSibling;
    return n;
  }
  function followingNode(node, root) {
    for (let n = node; n && n !== root; n = n.parentNode)
      if (n.nextSibling) return n.nextSibling;
    return null;
  }
  // The siblings from first to last, inclusive, read before any of them moves.
  function siblings(first, last) {
    const nodes = [];
    for (let n = first; n; n = n.nextSibling) {
      nodes.push(n);
      if (n === last) break;
    }
    return nodes;
  }
  const moveInto = zf.moveInto;
  // A part the user cannot edit ends the paragraphs on either side of it and is none itself.
  const isLocked = (node) => node.nodeType === 1 && node.getAttribute('contenteditable') === 'false';
  // Inline content that ends without a line break runs on into whatever inline content follows.
  function endsInline(node) {
    return !!node && !isBlock(node) && !isBreak(node);
  }

  // ---- the selection's paragraphs ----------------------------------------------------------------

  // The selection cut into paragraphs, in document order: each is the block that holds it (its
  // container), the first and last of the container's children that make it, and whether it is
  // all the container holds. Also the points that put the selection back afterwards. A node given
  // as through is taken with its paragraph wherever the selection ends.
  function paragraphsOf(range, through, ends = ENDS.withBlocks) {
    const root = document.body;
    const units = [];
    const runOf = new Map();
    if (!root) return { units, restore: () => null };
    let start;
    if (range.startContainer.nodeType === 3) start = range.startContainer;
    else start = range.startContainer.childNodes[range.startOffset] || followingNode(range.startContainer, root);
    // A caret takes the paragraph it stands in; a selection that ends at the very start of a
    // paragraph does not take that paragraph.
    const caret = range.collapsed ? caretNode(range) : null;
    if (caret) start = caret;
    const selectionStop = caret ? followingNode(caret, root)
      : range.endContainer.nodeType === 3 && range.endOffset > 0 ? followingNode(range.endContainer, root)
      : range.endContainer.nodeType === 3 ? range.endContainer
      : range.endContainer.childNodes[range.endOffset] || followingNode(range.endContainer, root);
    const stop = through ? followingNode(through, root) : selectionStop;
    if (!start || !root.contains(start)) return { units, restore: () => null };
    // The selection's ends are read before the inline elements are split: a live range loses an
    // end whose node moves.
    let sc = range.startContainer, so = range.startOffset, ec = range.endContainer, eo = range.endOffset;
    const startText = sc.nodeType === 3, endText = ec.nodeType === 3;
    // A start in white space that follows inline content lies where the reader sees the caret: at
    // the end of that content, in its paragraph.
    if (start === range.startContainer && COLLAPSIBLE.test(start.data)) {
      const before = previousMeaningful(start);
      if (before && !isBlock(before) && !isBreak(before) && !endsWithBreak(before) && !holdsBoundary(before, ends))
        start = before;
    }
    splitAtBreaks(start, stop, root, ends);
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    walker.currentNode = start;
    // The last leaf before the selection's own end: where a node taken through lies further, the
    // selection put back afterwards still ends there.
    let firstLeaf = null, lastLeaf = null, endLeaf, lastTop = null, hidden = false;
    for (let n = start, past = false; n; n = walker.nextNode()) {
      if (n === selectionStop && through && endLeaf === undefined) endLeaf = lastLeaf;
      if (n === stop) past = true;
      if (past && (!hidden || units.length > 0)) break;
      if (isLocked(n)) {
        // What the user cannot edit is no paragraph, nor is anything inside it.
        if (stop && n.contains(stop)) past = true;
        let last = n;
        while (last.lastChild) last = last.lastChild;
        walker.currentNode = last;
        continue;
      }
      if (isEmptyBlock(n) && !runOf.has(n)) {
        if (!isRendered(n)) { hidden = true; continue; }
        // An empty paragraph is still one: a list gives it an item, an outdent takes it out.
        const unit = { container: n, first: null, last: null, whole: true, empty: true };
        runOf.set(n, unit);
        units.push(unit);
        continue;
      }
      if (!isSubstance(n)) continue;
      let top = n, container = n.parentNode;
      while (container !== root && !isBlock(container)) { top = container; container = container.parentNode; }
      if (isLocked(top)) continue;
      if (top !== lastTop && !runOf.has(top) && !isRendered(n.nodeType === 3 ? n.parentNode : n)) {
        // What the reader cannot see is no paragraph; a selection of nothing else acts on the
        // paragraph where it shows, the next one the reader sees.
        hidden = true;
        continue;
      }
      if (!isBreak(n)) { if (!firstLeaf) firstLeaf = n; lastLeaf = n; }
      if (top === lastTop || runOf.has(top)) { lastTop = top; continue; }
      lastTop = top;
      units.push(runAround(top, container, runOf, ends));
    }
    const restore = () => {
      if (caret && !startText) {
        // A caret between the children of an element stays there.
        if (!sc.isConnected) return null;
        const after = document.createRange();
        after.setStart(sc, Math.min(so, sc.childNodes.length));
        return after;
      }
      const a = startText ? sc : firstLeaf, b = endText ? ec : endLeaf || lastLeaf;
      if (!a || !b || !a.isConnected || !b.isConnected) return null;
      const after = document.createRange();
      if (a.nodeType === 3) after.setStart(a, startText ? Math.min(so, a.length) : 0);
      else after.setStartBefore(a);
      if (b.nodeType === 3) after.setEnd(b, endText ? Math.min(eo, b.length) : b.length);
      else after.setEndAfter(b);
      return after;
    };
    // Splits a text of the paragraphs at offset k (a line end inside preformatted text); the
    // selection put back afterwards keeps its place.
    const splitText = (text, k) => {
      const rest = text.splitText(k);
      if (sc === text && so > k) { sc = rest; so -= k; }
      if (ec === text && eo > k) { ec = rest; eo -= k; }
      if (lastLeaf === text) lastLeaf = rest;
      return rest;
    };
    return { units, restore, splitText, ends: () => ({ start: [sc, so], end: [ec, eo] }) };
  }
  // The node a caret stands in or after: its text, else the node before it in its element (the
  // one at it when there is none), else the element itself.
  function caretNode(range) {
    const container = range.startContainer, offset = range.startOffset;
    if (container.nodeType === 3) return container;
    return container.childNodes[offset - 1] || container.childNodes[offset] || container;
  }
  // Whether the element has a box the reader sees (not display: none, nor inside such).
  function isRendered(element) { return element.getClientRects().length > 0; }
  // A line break nested in inline elements ends its paragraph there, and a block or a part that
  // cannot be edited inside them ends the paragraphs on either side: the inline elements of the
  // selection's paragraphs are split after every such break and around every such block or part,
  // so that each line is a run of its own. Nodes move, none is recreated, and the order of the
  // content stays.
  function splitAtBreaks(start, stop, root, ends) {
    const tops = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ALL);
    walker.currentNode = start;
    let firstTop = null, lastTop = null;
    for (let n = start; n && n !== stop; n = walker.nextNode()) {
      if (!isSubstance(n)) continue;
      let top = n;
      while (top.parentNode !== root && !isBlock(top.parentNode)) top = top.parentNode;
      if (top !== lastTop && top !== n) tops.push(top);
      if (!firstTop) firstTop = top;
      lastTop = top;
    }
    // The paragraphs at either end take in the inline content beside the selection up to their
    // ends, which may lie inside it.
    const taken = new Set(tops);
    const outward = (from, step) => {
      for (let s = from && step(from); s && !isBlock(s) && !isLocked(s); s = step(s)) {
        if (s.nodeType === 1 && !isBreak(s) && !taken.has(s)) { taken.add(s); tops.push(s); }
        if (endsWithBreak(s) || holdsBoundary(s, ends)) break;
      }
    };
    outward(firstTop, (n) => n.previousSibling);
    if (lastTop && !endsWithBreak(lastTop)) outward(lastTop, (n) => n.nextSibling);
    // Whether only inline elements lie between the node and top.
    const inlineIn = (node, top) => {
      for (let e = node.parentNode; e !== top; e = e.parentNode) if (isBlock(e) || isLocked(e)) return false;
      return true;
    };
    for (const top of tops) {
      if (isLocked(top)) continue;
      const container = top.parentNode;
      // Every cut is found before the first split moves the content after it into a new piece.
      const cuts = Array.from(top.querySelectorAll(ends.cuts)).filter((e) => inlineIn(e, top));
      for (const e of cuts) {
        if (!isBreak(e)) splitUpTo(e, container, true);
        splitUpTo(e, container, false);
      }
    }
  }
  // Inline content that holds what ends a paragraph.
  function holdsBoundary(node, ends) {
    return !!ends.holds && node.nodeType === 1 && !!node.querySelector(ends.holds);
  }
  // Whether the inline content ends with a line break, at any depth.
  function endsWithBreak(node) {
    for (let n = node; n;) {
      if (isBreak(n)) return true;
      if (n.nodeType !== 1 || isBlock(n)) return false;
      n = n.lastChild;
      while (n && isBlank(n)) n = n.previousSibling;
    }
    return false;
  }

  // A block with nothing in it, such as <p></p> or <li></li>; holders other than list items
  // are structure, not paragraphs.
  function isEmptyBlock(node) {
    return node.nodeType === 1 && isBlock(node) && (!HOLDERS.has(node.tagName) || node.tagName === 'LI') &&
      !VOID_BLOCKS.has(node.tagName) && node.firstElementChild === null && COLLAPSIBLE.test(node.textContent);
  }

  // The run of inline content around top, a child of container: from the last break or block
  // before it to the first break (included) or block after it.
  function runAround(top, container, runOf, ends) {
    let first = top, last = top;
    const boundary = (n) => isBlock(n) || isLocked(n) || holdsBoundary(n, ends);
    for (let p = first.previousSibling; p && !boundary(p) && !endsWithBreak(p); p = p.previousSibling) first = p;
    if (!endsWithBreak(last))
      for (let n = last.nextSibling; n && !boundary(n); n = n.nextSibling) { last = n; if (endsWithBreak(n)) break; }
    const unit = { container, first, last, whole: false };
    for (let n = first; n; n = n.nextSibling) { runOf.set(n, unit); if (n === last) break; }
    let before = first.previousSibling, after = last.nextSibling;
    while (before && isBlank(before)) before = before.previousSibling;
    while (after && isBlank(after)) after = after.nextSibling;
    unit.whole = !before && !after;
    return unit;
  }
  // Splits every element from node's parent up to (not including) top so that node starts (before
  // = true) or ends its pieces; returns the child of top that now starts or ends there.
  function splitUpTo(node, top, before) {
    let n = node;
    while (n.parentNode !== top) {
      const parent = n.parentNode;
      const moving = before ? (previousMeaningful(n) ? siblings(n, parent.lastChild) : null)
                            : (nextMeaningful(n) ? siblings(n.nextSibling, parent.lastChild) : null);
      if (moving) {
        const piece = parent.cloneNode(false);
        parent.parentNode.insertBefore(piece, parent.nextSibling);
        moveInto(piece, moving);
        n = before ? piece : parent;
      } else {
        n = parent;
      }
    }
    return n;
  }
  zf.paragraphs = { BLOCK_TAGS, HOLDERS, ENDS, COLLAPSIBLE, isBlock, isBreak, isBlank, isSubstance, isLocked, isRendered,
    previousMeaningful, nextMeaningful, followingNode, siblings, moveInto, endsInline, endsWithBreak, isEmptyBlock,
    paragraphsOf, splitUpTo };
})(__zoAgent);
