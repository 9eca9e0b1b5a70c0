// The block formatting commands (lists, indent, outdent) carried out by the engine layer's agent
// itself, and the selection's paragraphs that they share with justification (FormatAlign.js): the
// engine's own commands grow with the square of the selection.
//
// Every command works in one linear pass: the selection is cut into its paragraphs (a block that
// holds one line of inline content, or a run of inline content ended by <br> or a block; inline
// elements are split after the breaks inside them first), every computed style is read before
// anything else is written, then each paragraph is moved or styled once.
// Text nodes are never recreated, so the selection afterwards covers the same text (an alignment
// splits a preformatted text at its line ends, and keeps the selection's place in it).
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
  // Where the search for a list item or an indentation stops: table structure is never broken.
  const BARRIERS = new Set(['TD', 'TH', 'CAPTION', 'BODY', 'HTML']);
  const LISTS = new Set(['OL', 'UL']);
  // Blocks that hold no content of their own.
  const VOID_BLOCKS = new Set(['HR', 'COL', 'COLGROUP']);
  const INDENT_STYLE = 'margin: 0 0 0 40px; border: none; padding: 0px;';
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
  function isList(node) {
    return !!node && node.nodeType === 1 && LISTS.has(node.tagName);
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
  function moveInto(target, nodes) {
    for (const n of nodes) target.appendChild(n);
  }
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
    // A selection that ends at the very start of a paragraph does not take that paragraph.
    const selectionStop = range.endContainer.nodeType === 3 && range.endOffset > 0 ? followingNode(range.endContainer, root)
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
  // The list item a paragraph belongs to, if any.
  function itemOf(unit) {
    for (let e = unit.table || unit.container; e && !BARRIERS.has(e.tagName); e = e.parentNode)
      if (e.tagName === 'LI') return e;
    return null;
  }
  // A table that the selection holds whole is indented or listed as one paragraph, as the
  // engine does: the paragraphs of its cells become the table itself (its outermost such table).
  function wholeTables(units, range) {
    const result = [];
    const taken = new Set();
    const wholly = new Map();
    // Wholly selected: the selection reaches out of the table and holds all its content, from
    // before its first text or object to after its last (a selection that ends at the end of
    // the last cell holds the table as one that ends after it); a selection with both ends in
    // the table takes its cells.
    const isWhollySelected = (table) => {
      let answer = wholly.get(table);
      if (answer === undefined) {
        const walker = document.createTreeWalker(table, NodeFilter.SHOW_ALL);
        let first = null, last = null;
        for (let n = walker.nextNode(); n; n = walker.nextNode())
          if (isSubstance(n)) { if (!first) first = n; last = n; }
        answer = !!first && !(table.contains(range.startContainer) && table.contains(range.endContainer)) &&
          range.comparePoint(first, 0) >= 0 &&
          range.comparePoint(last, last.nodeType === 3 ? last.length : last.childNodes.length) <= 0;
        wholly.set(table, answer);
      }
      return answer;
    };
    for (const u of units) {
      let table = null;
      for (let e = u.container; e && e !== document.body; e = e.parentNode)
        if (e.tagName === 'TABLE' && isWhollySelected(e)) table = e;
      if (!table) { result.push(u); continue; }
      if (taken.has(table)) continue;
      taken.add(table);
      result.push({ container: table.parentNode, first: table, last: table, whole: false, table });
    }
    return result;
  }

  // What moves when a paragraph is wrapped: the block itself where it is a paragraph of its own,
  // else its run of inline content.
  function extentOf(unit) {
    if (unit.table)
      return { parent: unit.table.parentNode, first: unit.table, last: unit.table, block: true };
    if (unit.whole && !HOLDERS.has(unit.container.tagName))
      return { parent: unit.container.parentNode, first: unit.container, last: unit.container, block: true };
    return { parent: unit.container, first: unit.first, last: unit.last, block: false };
  }
  // Consecutive extents that sit side by side under one parent, to be wrapped together. An extent
  // inside one that moves already (a paragraph inside an inline element of a block that moves
  // whole) moves with it.
  function groupExtents(all) {
    const moving = new Set();
    const extents = all.filter((x) => {
      for (let e = x.parent; e && e !== document.body; e = e.parentNode) if (moving.has(e)) return false;
      for (const n of siblings(x.first, x.last)) moving.add(n);
      return true;
    });
    const groups = [];
    let group = null;
    for (const x of extents) {
      if (group && group.parent === x.parent && previousMeaningful(x.first) === group.last) {
        group.last = x.last;
        group.extents.push(x);
      } else {
        group = { parent: x.parent, first: x.first, last: x.last, extents: [x] };
        groups.push(group);
      }
    }
    return groups;
  }
  // Selected list items, outermost only (an item moves with its sub-items), grouped by list into
  // runs of adjacent items.
  function groupItems(items, nested) {
    const chosen = new Set(items);
    const outer = nested ? items : items.filter((li) => {
      for (let e = li.parentNode; e && !BARRIERS.has(e.tagName); e = e.parentNode)
        if (e.tagName === 'LI' && chosen.has(e)) return false;
      return true;
    });
    const groups = [];
    let group = null;
    for (const li of outer) {
      if (group && group.list === li.parentNode && previousMeaningful(li) === group.last) {
        group.last = li;
        group.items.push(li);
      } else {
        group = { list: li.parentNode, first: li, last: li, items: [li] };
        groups.push(group);
      }
    }
    return groups;
  }
  // The paragraphs split into those in list items (the items, once each) and the others.
  // With direct, only a paragraph that lies in the item itself belongs to it: one in a block of
  // its own inside the item (a <p> in an <li>) is no item's.
  function splitByItems(units, direct) {
    const items = [], plain = [];
    const seen = new Set();
    for (const u of units) {
      const li = direct ? (u.container.tagName === 'LI' ? u.container : null) : itemOf(u);
      if (li && isList(li.parentNode)) {
        if (!seen.has(li)) { seen.add(li); items.push(li); }
      } else {
        plain.push(u);
      }
    }
    return { items, plain };
  }

  // ---- structural edits ---------------------------------------------------------------------------

  // Moves the children of list from the node after last onwards into a new list of the same kind
  // placed right after it; returns that list, or null when nothing follows.
  function splitListAfter(list, last) {
    if (!nextMeaningful(last)) return null;
    const rest = list.cloneNode(false);
    const moving = siblings(last.nextSibling, list.lastChild);
    list.parentNode.insertBefore(rest, list.nextSibling);
    moveInto(rest, moving);
    return rest;
  }
  function removeIfEmpty(element) {
    for (let n = element.firstChild; n; n = n.nextSibling) if (!isBlank(n)) return;
    element.remove();
  }
  // Appends the children of from to to and drops from: two adjacent lists or blockquotes of the
  // same kind look the same as one.
  function mergeInto(to, from) {
    moveInto(to, siblings(from.firstChild, from.lastChild));
    from.remove();
  }
  function sameList(a, b) {
    return isList(a) && isList(b) && a.tagName === b.tagName;
  }
  function isIndentation(node) {
    return !!node && node.nodeType === 1 && node.tagName === 'BLOCKQUOTE' &&
      node.style.marginLeft === '40px' && node.style.marginTop === '0px' && node.style.paddingLeft === '0px';
  }
  // Whether two pieces of content side by side can share one block without joining their lines.
  function separate(before, after) {
    return !before || !after || !endsInline(before) || isBlock(after);
  }

  // Takes the items of a group out of their list: one level up where the list is nested, out of
  // any list at the top.
  function outdentItems(group) {
    const list = group.first.parentNode, parent = list.parentNode;
    const rest = splitListAfter(list, group.last);
    // Only the items move; the white space between them stays behind in the list.
    const items = siblings(group.first, group.last).filter((n) => n.nodeType === 1);
    if (isList(parent)) {
      // A list nested directly in a list: its items join the outer list.
      const anchor = rest || list.nextSibling;
      for (const li of items) parent.insertBefore(li, anchor);
    } else if (parent.tagName === 'LI' && isList(parent.parentNode)) {
      // A list inside an item: the items follow that item, the items after them stay nested
      // under the last one moved.
      const outer = parent.parentNode;
      const anchor = parent.nextSibling;
      for (const li of items) outer.insertBefore(li, anchor);
      if (rest) items[items.length - 1].appendChild(rest);
    } else {
      unlistItems(list, items, rest);
    }
    removeIfEmpty(list);
  }
  // Replaces the items by their content, in place after list and before rest.
  function unlistItems(list, items, rest) {
    const parent = list.parentNode;
    const anchor = rest || list.nextSibling;
    let previous = null, head = null;
    for (const li of items) {
      let nodes;
      if (li.hasAttribute('style')) {
        // An item's own alignment stays with its text.
        const div = document.createElement('div');
        div.setAttribute('style', li.getAttribute('style'));
        parent.insertBefore(div, anchor);
        moveInto(div, siblings(li.firstChild, li.lastChild));
        nodes = [div];
      } else {
        nodes = li.firstChild ? siblings(li.firstChild, li.lastChild) : [document.createElement('br')];
        const first = firstMeaningful(nodes);
        if (previous && !separate(previous, first)) parent.insertBefore(document.createElement('br'), anchor);
        for (const n of nodes) parent.insertBefore(n, anchor);
      }
      li.remove();
      if (!head) head = firstMeaningful(nodes);
      previous = lastMeaningful(nodes);
    }
    separateLines(parent, head, previous);
  }
  function firstMeaningful(nodes) {
    return nodes.find((n) => !isBlank(n)) || nodes[0];
  }
  function lastMeaningful(nodes) {
    for (let i = nodes.length - 1; i >= 0; --i) if (!isBlank(nodes[i])) return nodes[i];
    return nodes[nodes.length - 1];
  }
  // Content moved out of a block keeps its own lines: a <br> goes where it would run on into the
  // inline content before or after it.
  function separateLines(parent, head, tail) {
    const before = head && previousMeaningful(head);
    if (before && !separate(before, head)) parent.insertBefore(document.createElement('br'), head);
    const after = tail && nextMeaningful(tail);
    if (after && !separate(tail, after)) parent.insertBefore(document.createElement('br'), tail.nextSibling);
  }
  // Puts a new or changed list next to lists of its kind into one list.
  function joinNeighbours(list) {
    const before = previousMeaningful(list);
    if (sameList(before, list)) { moveInto(before, siblings(list.firstChild, list.lastChild)); list.remove(); list = before; }
    const after = nextMeaningful(list);
    if (sameList(after, list)) mergeInto(list, after);
    return list;
  }
  // Gives a group of items of the other kind of list the kind tag: the whole list is renamed,
  // part of it is split off.
  function convertItems(group, tag) {
    const list = group.first.parentNode;
    splitListAfter(list, group.last);
    const changed = document.createElement(tag);
    for (const attr of Array.from(list.attributes)) if (attr.name !== 'type') changed.setAttribute(attr.name, attr.value);
    list.parentNode.insertBefore(changed, list.nextSibling);
    moveInto(changed, siblings(group.first, group.last));
    removeIfEmpty(list);
    joinNeighbours(changed);
  }
  // Makes each paragraph of a group an item of a new list of kind tag.
  function listGroup(group, tag) {
    const list = document.createElement(tag);
    group.first.parentNode.insertBefore(list, group.first);
    for (const x of group.extents) {
      const li = document.createElement('li');
      list.appendChild(li);
      if (x.block && (x.first.tagName === 'P' || x.first.tagName === 'DIV') &&
          Array.from(x.first.attributes).every((a) => a.name === 'style' || a.name === 'dir')) {
        // A plain paragraph becomes the item, keeping its alignment.
        for (const a of Array.from(x.first.attributes)) li.setAttribute(a.name, a.value);
        moveInto(li, siblings(x.first.firstChild, x.first.lastChild));
        x.first.remove();
      } else {
        const nodes = siblings(x.first, x.last);
        dropTrailingBreak(nodes);
        moveInto(li, nodes);
      }
    }
    joinNeighbours(list);
  }
  // A run's closing <br> is not needed once the run is a block of its own.
  function dropTrailingBreak(nodes) {
    const last = nodes[nodes.length - 1];
    if (nodes.length > 1 && isBreak(last) && nodes.some((n) => n !== last && !isBlank(n))) {
      nodes.pop();
      last.remove();
    }
  }

  // ---- commands -------------------------------------------------------------------------------------

  function toggleList(range, tag) {
    const { units: cells, restore } = paragraphsOf(range, null, ENDS.blocks);
    const units = wholeTables(cells, range);
    const { items, plain } = splitByItems(units);
    if (plain.length === 0 && items.length > 0 && items.every((li) => li.parentNode.tagName === tag)) {
      for (const group of groupItems(items).reverse()) outdentItems(group);
      return restore();
    }
    const others = items.filter((li) => li.parentNode.tagName !== tag);
    const groups = groupExtents(plain.map(extentOf));
    // Every selected item changes kind, those of nested lists included.
    for (const group of groupItems(others, true).reverse()) convertItems(group, tag);
    for (const group of groups.reverse()) listGroup(group, tag);
    // Every selected paragraph is now in a list of this kind, though not always in one list.
    const after = restore();
    return after && { range: after, states: { ['insert' + (tag === 'OL' ? 'ordered' : 'unordered') + 'list']:
      zf.listedState(after, tag) } };
  }

  function indent(range) {
    const { units: cells, restore } = paragraphsOf(range);
    const units = wholeTables(cells, range);
    // An item's own text nests the item one level deeper; a block inside an item is indented
    // inside it, as the engine's command does.
    const { items, plain } = splitByItems(units, true);
    const groups = groupExtents(plain.map(extentOf));
    for (const group of groupItems(items).reverse()) {
      const list = group.first.parentNode;
      const before = previousMeaningful(group.first);
      let sub;
      if (sameList(before, list)) {
        sub = before;
      } else {
        sub = document.createElement(list.tagName);
        list.insertBefore(sub, group.first);
      }
      moveInto(sub, siblings(group.first, group.last));
      const after = nextMeaningful(sub);
      if (sameList(after, sub)) mergeInto(sub, after);
    }
    for (const group of groups.reverse()) {
      const nodes = siblings(group.first, group.last);
      dropTrailingBreak(nodes);
      const before = previousMeaningful(group.first);
      let quote;
      if (isIndentation(before) && separate(before.lastChild && previousMeaningfulChild(before), group.first)) {
        quote = before;
      } else {
        quote = document.createElement('blockquote');
        quote.setAttribute('style', INDENT_STYLE);
        group.first.parentNode.insertBefore(quote, group.first);
      }
      moveInto(quote, nodes);
      const after = nextMeaningful(quote);
      if (isIndentation(after) && separate(group.last, after.firstChild && nextMeaningfulChild(after)))
        mergeInto(quote, after);
    }
    return restore();
  }
  function previousMeaningfulChild(element) {
    const n = element.lastChild;
    return n && isBlank(n) ? previousMeaningful(n) : n;
  }
  function nextMeaningfulChild(element) {
    const n = element.firstChild;
    return n && isBlank(n) ? nextMeaningful(n) : n;
  }

  // The blockquote a paragraph is indented by, if any.
  function quoteOf(unit) {
    for (let e = unit.container; e && !BARRIERS.has(e.tagName); e = e.parentNode)
      if (e.tagName === 'BLOCKQUOTE') return e;
    return null;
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
  function outdent(range) {
    const { units: cells, restore } = paragraphsOf(range);
    // A wholly selected table comes out of its indentation as one block, as Indent put it there.
    const units = wholeTables(cells, range);
    // The nearest indentation goes: a paragraph indented inside its list item (as Indent indents a
    // block of its own there) comes out of that blockquote, the item stays in its list.
    const insideItem = (u) => { const q = quoteOf(u), li = itemOf(u); return !!q && !!li && li.contains(q); };
    const { items, plain: others } = splitByItems(units.filter((u) => !insideItem(u)));
    const unlisted = new Set(others);
    const plain = units.filter((u) => unlisted.has(u) || insideItem(u));
    // Paragraphs are taken out of their blockquote a group at a time: consecutive paragraphs
    // indented by the same blockquote.
    const groups = [];
    for (const u of plain) {
      const quote = quoteOf(u);
      if (!quote) continue;
      const x = extentOf(u);
      const last = groups[groups.length - 1];
      if (last && last.quote === quote) last.end = x.last;
      else groups.push({ quote, start: x.first, end: x.last });
    }
    for (const group of groupItems(items).reverse()) outdentItems(group);
    for (const group of groups.reverse()) unquote(group);
    return restore();
  }
  function unquote(group) {
    const quote = group.quote, parent = quote.parentNode;
    const first = splitUpTo(group.start, quote, true);
    const last = splitUpTo(group.end, quote, false);
    const nodes = siblings(first, last);
    const tail = last.nextSibling ? siblings(last.nextSibling, quote.lastChild) : [];
    let anchor = quote.nextSibling;
    if (tail.some((n) => !isBlank(n))) {
      const rest = quote.cloneNode(false);
      parent.insertBefore(rest, anchor);
      moveInto(rest, tail);
      anchor = rest;
    }
    for (const n of nodes) parent.insertBefore(n, anchor);
    removeIfEmpty(quote);
    separateLines(parent, firstMeaningful(nodes), lastMeaningful(nodes));
  }

  zf.commands.insertorderedlist = (range) => toggleList(range, 'OL');
  zf.commands.insertunorderedlist = (range) => toggleList(range, 'UL');
  zf.commands.indent = (range) => indent(range);
  zf.commands.outdent = (range) => outdent(range);
  // What the alignment commands and the states share of the paragraphs (FormatAlign.js).
  zf.block = { paragraphsOf, siblings, moveInto, dropTrailingBreak, isSubstance, isBreak, followingNode, isRendered,
    splitUpTo, HOLDERS };
})(__zoAgent);
