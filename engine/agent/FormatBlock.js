// The block formatting commands (lists, indent, outdent) carried out by the engine layer's agent
// itself: the engine's own commands grow with the square of the selection.
//
// Every command works in one linear pass: the selection is cut into its paragraphs
// (FormatParagraphs.js), every computed style is read before anything else is written, then each
// paragraph is moved or styled once. Text nodes are never recreated, so the selection afterwards
// covers the same text (an alignment splits a preformatted text at its line ends, and keeps the
// selection's place in it).
(function (agent) {
  'use strict';
  const zf = agent.format;
  const { HOLDERS, ENDS, isBlock, isBreak, isBlank, isSubstance, isRendered, previousMeaningful, nextMeaningful,
    followingNode, siblings, moveInto, endsInline, paragraphsOf, splitUpTo } = zf.paragraphs;
  // Where the search for a list item or an indentation stops: table structure is never broken.
  const BARRIERS = new Set(['TD', 'TH', 'CAPTION', 'BODY', 'HTML']);
  const LISTS = new Set(['OL', 'UL']);
  const INDENT_STYLE = 'margin: 0 0 0 40px; border: none; padding: 0px;';
  const BLOCK_SELECTOR = zf.BLOCK_TAGS.map((t) => t.toLowerCase()).join(',');

  function isList(node) {
    return !!node && node.nodeType === 1 && LISTS.has(node.tagName);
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

  // ---- where the engine's commands take paragraphs out of their sections -----------------------------

  // The engine's own indent splits every element between the paragraph and the body (or its
  // table cell) and indents a copy of the part that holds the paragraph: a paragraph of a section
  // (a <div class="chapter">, say) leaves the section's box for a copy of it outside, and Outdent
  // leaves the section in pieces. Its lists move the paragraphs of a selection that spans
  // sections into the section of the first, and join a list made of a section's last (or first)
  // paragraph to a list after (or before) the section. Where that would happen, the agent's own
  // pass runs whatever the size of the selection: it indents and lists every paragraph where it
  // stands.
  const ROOTS = new Set(['TD', 'TH', 'CAPTION', 'BODY', 'HTML']);
  const LIST_PARTS = new Set(['LI', 'OL', 'UL', 'DL', 'DT', 'DD']);
  function blockAt(node) {
    let e = node.nodeType === 1 ? node : node.parentNode;
    while (e && !isBlock(e)) e = e.parentNode;
    return e;
  }
  // Whether the block is one paragraph: no block inside it, and no line break with more after it.
  function oneParagraph(block) {
    if (block.querySelector(BLOCK_SELECTOR)) return false;
    const breaks = block.getElementsByTagName('br');
    if (breaks.length === 0) return true;
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_ALL);
    walker.currentNode = breaks[0];
    for (let n = walker.nextNode(); n; n = walker.nextNode()) if (isSubstance(n) && !isBreak(n)) return false;
    return true;
  }
  // The block that holds the paragraph at node among others (list structure aside): its
  // section, or the body or table cell when it has none.
  function sectionAt(node) {
    const block = blockAt(node);
    if (!block || ROOTS.has(block.tagName)) return block;
    let e = oneParagraph(block) ? block.parentNode : block;
    while (e && !ROOTS.has(e.tagName) && (LIST_PARTS.has(e.tagName) || !isBlock(e))) e = e.parentNode;
    return e;
  }
  function endsOf(range) {
    const start = range.startContainer.nodeType === 3 ? range.startContainer
      : range.startContainer.childNodes[range.startOffset] || range.startContainer;
    const end = range.endContainer.nodeType === 3 || range.endOffset === 0 ? range.endContainer
      : range.endContainer.childNodes[range.endOffset - 1] || range.endContainer;
    return [start, end];
  }
  // Lines of a paragraph element (<p>a<br>b</p>) are left to the engine's command, whose nesting
  // is read again as a reload reads it: the agent's pass would put a block inside the paragraph.
  const PARAGRAPHS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'ADDRESS', 'LISTING', 'XMP']);
  function inLines(node) {
    const block = blockAt(node);
    return !!block && PARAGRAPHS.has(block.tagName) && !oneParagraph(block);
  }
  function indentSplitsSections(range) {
    const ends = endsOf(range);
    return !ends.some(inLines) && ends.some((node) => { const s = sectionAt(node); return !!s && !ROOTS.has(s.tagName); });
  }
  function listJoinsSections(range) {
    const [start, end] = endsOf(range);
    if (inLines(start) || inLines(end)) return false;
    const cell = (node) => { const b = blockAt(node); return b && b.closest('td,th,caption'); };
    return indentSplitsSections(range) || (cell(start) === cell(end) && sectionAt(start) !== sectionAt(end));
  }
  // Outdent takes back there what Indent did.
  zf.ownAtAnySize = { indent: indentSplitsSections, outdent: indentSplitsSections,
                      insertorderedlist: listJoinsSections, insertunorderedlist: listJoinsSections };

  zf.commands.insertorderedlist = (range) => toggleList(range, 'OL');
  zf.commands.insertunorderedlist = (range) => toggleList(range, 'UL');
  zf.commands.indent = (range) => indent(range);
  zf.commands.outdent = (range) => outdent(range);
  // What the alignment commands and the states share of the paragraphs (FormatAlign.js).
  zf.block = { paragraphsOf, siblings, moveInto, dropTrailingBreak, isSubstance, isBreak, followingNode, isRendered,
    splitUpTo, HOLDERS };
})(__zoAgent);
