// The agent's operations for the editors' Qt API: finding, selecting and replacing text without
// the find dialog, the selection as text offsets, its text and markup, the modified flag kept by
// the journal, and the document's source put back as one edit.
(function (agent) {
  'use strict';
  const { ops, selectRange, currentRange } = agent.transport;
  const journal = agent.journal;
  const notify = () => agent.reports.notify();

  // Offsets count the characters of the body's text nodes in document order (the body's
  // textContent), so that they do not depend on layout. The model keeps where each node starts.
  function textModel() {
    const nodes = [];
    const starts = [];
    let length = 0;
    const root = document.body;
    if (root) {
      const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        nodes.push(n);
        starts.push(length);
        length += n.data.length;
      }
    }
    return { nodes, starts, length, text: () => nodes.map((n) => n.data).join('') };
  }
  // The point offset characters into the body's text; the end of the text when it is longer.
  // An offset between two text nodes is the start of the next one for the start of a selection
  // (so that the selection holds nothing of the text before), the end of the previous one
  // for its end.
  function pointAt(model, offset, atStart) {
    const { nodes, starts } = model;
    if (nodes.length === 0) {
      const root = document.body || document.documentElement;
      return { node: root, offset: root ? root.childNodes.length : 0 };
    }
    // The last node that starts at or before the offset (before it, for an end point).
    let low = 0, high = nodes.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] < offset || (atStart && starts[middle] === offset)) low = middle;
      else high = middle - 1;
    }
    const node = nodes[low];
    return { node, offset: Math.min(node.data.length, Math.max(0, offset - starts[low])) };
  }
  function rangeAt(model, start, length) {
    const begin = pointAt(model, Math.max(0, start), true);
    const end = length > 0 ? pointAt(model, Math.max(0, start) + length, false) : begin;
    const range = document.createRange();
    range.setStart(begin.node, begin.offset);
    range.setEnd(end.node, end.offset);
    return range;
  }
  // The number of text characters before a boundary point of a range.
  function offsetOf(model, container, offset) {
    if (container.nodeType === Node.TEXT_NODE) {
      const index = model.nodes.indexOf(container);
      if (index >= 0) return model.starts[index] + offset;
    }
    const probe = document.createRange();
    let count = 0;
    for (const node of model.nodes) {
      probe.setStart(node, 0);
      // A text node that starts after the point ends the count.
      if (probe.comparePoint(container, offset) < 0) break;
      count += node.data.length;
    }
    return count;
  }
  function isWordCharacter(c) {
    return !!c && /[\p{L}\p{N}_]/u.test(c);
  }
  function selectedPicture() {
    const range = currentRange();
    if (!range || range.startContainer !== range.endContainer || range.endOffset !== range.startOffset + 1) return null;
    const node = range.startContainer.childNodes[range.startOffset];
    return node && node.nodeType === Node.ELEMENT_NODE && node.tagName === 'IMG' ? node : null;
  }
  // Text that the user cannot edit by hand is not replaced either.
  function editableAt(model, start, length) {
    const inside = (point) => {
      const element = point.node.nodeType === Node.TEXT_NODE ? point.node.parentElement : point.node;
      return !(element && element.closest('[contenteditable="false"]'));
    };
    return inside(pointAt(model, start, true)) && inside(pointAt(model, start + length, false));
  }
  // Every match of text in the body's text, as start offsets in document order.
  function matchesOf(model, text, matchCase, wholeWords) {
    const whole = model.text();
    const haystack = matchCase ? whole : whole.toLowerCase();
    const needle = matchCase ? text : text.toLowerCase();
    const found = [];
    if (!needle) return found;
    for (let at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
      if (!wholeWords || (!isWordCharacter(whole[at - 1]) && !isWordCharacter(whole[at + needle.length])))
        found.push(at);
    }
    return found;
  }
  function selectionBounds(model) {
    const range = currentRange();
    if (!range) return { start: 0, end: 0 };
    return { start: offsetOf(model, range.startContainer, range.startOffset),
             end: offsetOf(model, range.endContainer, range.endOffset) };
  }
  // Replaces the text of range with replacement as plain text.
  function replaceRange(range, replacement) {
    range.deleteContents();
    if (replacement) {
      const node = document.createTextNode(replacement);
      range.insertNode(node);
      range.setStartAfter(node);
    }
    range.collapse(true);
    return range;
  }

  Object.assign(ops, {
    // Selects the next occurrence of text after the selection (the previous one before it when
    // backward), going round the document's end once. Whole words: a match with a letter, digit
    // or underscore right beside it is passed over.
    findText: (text, matchCase, wholeWords, backward) => {
      const model = textModel();
      const found = matchesOf(model, text, matchCase, wholeWords);
      if (found.length === 0) return false;
      const { start, end } = selectionBounds(model);
      let at;
      if (backward) {
        const before = found.filter((m) => m + text.length <= start);
        at = before.length > 0 ? before[before.length - 1] : found[found.length - 1];
      } else {
        at = found.find((m) => m >= end);
        if (at === undefined) at = found[0];
      }
      selectRange(rangeAt(model, at, text.length));
      notify();
      return true;
    },
    // Replaces the selection with replacement when it is a match of text, then selects the next
    // match; true when it replaced one.
    replaceText: (text, replacement, matchCase, wholeWords, backward) => {
      const model = textModel();
      const { start, end } = selectionBounds(model);
      const replaced = end - start === text.length &&
        matchesOf(model, text, matchCase, wholeWords).includes(start) && editableAt(model, start, text.length);
      if (replaced) {
        journal.edit('replace', () => {
          const range = replaceRange(rangeAt(model, start, text.length), replacement);
          selectRange(range);
        });
      }
      ops.findText(text, matchCase, wholeWords, backward);
      return replaced;
    },
    // Replaces every match as one edit, from the last to the first so that the offsets of those
    // before stay true; returns how many it replaced.
    replaceAll: (text, replacement, matchCase, wholeWords) => {
      const model = textModel();
      const found = matchesOf(model, text, matchCase, wholeWords)
        .filter((at) => editableAt(model, at, text.length));
      if (found.length === 0) return 0;
      journal.edit('replaceAll', () => {
        let last = null;
        for (let i = found.length - 1; i >= 0; --i) {
          const range = replaceRange(rangeAt(model, found[i], text.length), replacement);
          if (!last) last = range;
        }
        if (last) selectRange(last);
      });
      notify();
      return found.length;
    },
    selectText: (start, length) => {
      selectRange(rangeAt(textModel(), start, length));
      notify();
    },
    selectionOffsets: () => {
      if (!currentRange()) return { start: -1, length: 0 };
      const { start, end } = selectionBounds(textModel());
      return { start, length: Math.max(0, end - start) };
    },
    selectedText: () => {
      const range = currentRange();
      return range ? range.toString() : '';
    },
    selectedHtml: () => {
      const range = currentRange();
      if (!range) return '';
      const box = document.createElement('div');
      box.appendChild(range.cloneContents());
      return box.innerHTML;
    },
    // Makes the document what the source says, as one edit: the head's content, the body's
    // attributes and content. The parser mends what is not well formed, as a load would.
    setDocumentSource: (html) => {
      const parsed = new DOMParser().parseFromString(String(html), 'text/html');
      const body = document.body;
      if (!body || !parsed.body) throw new Error('The document has no body to take the source');
      const imported = (parent) => Array.from(parent.childNodes).map((n) => document.importNode(n, true));
      journal.edit('source', () => {
        if (document.head && parsed.head) document.head.replaceChildren(...imported(parsed.head));
        for (const a of Array.from(body.attributes)) body.removeAttribute(a.name);
        for (const a of Array.from(parsed.body.attributes)) body.setAttribute(a.name, a.value);
        body.replaceChildren(...imported(parsed.body));
      });
      notify();
    },
    // Puts text in at the selection as text: markup characters stay as typed, line ends make
    // new lines.
    insertPlainText: (text) => {
      journal.edit('insertText', () => {
        if (!document.execCommand('insertText', false, String(text))) {
          const range = currentRange();
          if (!range) return;
          replaceRange(range, String(text));
          selectRange(range);
        }
      });
      notify();
    },
    // Changes the table around the selection's start: a row or a column in or out, a cell merged
    // with the one to its right or the one below, or split into plain cells again. One edit;
    // false when the selection is in no table (or there is nothing to merge or split).
    editTable: (edit) => {
      const range = currentRange();
      if (!range) return false;
      let node = range.startContainer;
      if (node.nodeType !== Node.ELEMENT_NODE) node = node.parentElement;
      const cell = node && node.closest('td, th');
      const row = cell && cell.parentElement;
      const table = row && row.closest('table');
      if (!cell || !table || table.closest('[contenteditable="false"]')) return false;
      const rows = Array.from(table.rows);
      // The grid column where a cell starts: the spans of the cells before it in its row.
      const columnOf = (c) => {
        let at = 0;
        for (let x = c.parentElement.firstElementChild; x && x !== c; x = x.nextElementSibling)
          if (x.matches('td, th')) at += x.colSpan;
        return at;
      };
      const cellAt = (r, column) => {
        let at = 0;
        for (const c of Array.from(r.cells)) {
          if (column < at + c.colSpan) return c;
          at += c.colSpan;
        }
        return null;
      };
      // The table's real grid: where each cell starts and which cell covers each place, with the
      // spans of earlier rows pushing later cells to the right. A row span ends with its section.
      const grid = rows.map(() => []);
      const starts = new Map();
      rows.forEach((r, y) => {
        let x = 0;
        for (const c of Array.from(r.cells)) {
          while (grid[y][x]) x++;
          starts.set(c, { y, x });
          let down = c.rowSpan || rows.length;
          for (let dy = 0; dy < down && y + dy < rows.length && rows[y + dy].parentNode === r.parentNode; dy++)
            for (let dx = 0; dx < c.colSpan; dx++) grid[y + dy][x + dx] = c;
          x += c.colSpan;
        }
      });
      const rowsOf = (c) => {
        const at = starts.get(c);
        let n = 0;
        while (at.y + n < rows.length && grid[at.y + n][at.x] === c) n++;
        return n;
      };
      // Moves the content of AFrom to the end of ATo, AGap between them when both have some.
      const gather = (to, from, gap) => {
        if (to.textContent.trim() && from.textContent.trim()) to.appendChild(gap());
        while (from.firstChild) to.appendChild(from.firstChild);
      };
      const emptyCell = (like) => {
        const c = document.createElement(like && like.tagName === 'TH' ? 'th' : 'td');
        c.appendChild(document.createElement('br'));
        return c;
      };
      const column = columnOf(cell);
      let done = true;
      journal.edit('table', () => {
        switch (edit) {
        case 'insertRowAbove': case 'insertRowBelow': {
          const fresh = document.createElement('tr');
          for (const c of Array.from(row.cells)) {
            const n = emptyCell(c);
            if (c.colSpan > 1) n.colSpan = c.colSpan;
            fresh.appendChild(n);
          }
          row.parentNode.insertBefore(fresh, edit === 'insertRowAbove' ? row : row.nextSibling);
          break;
        }
        case 'deleteRow':
          if (rows.length === 1) table.remove(); else row.remove();
          break;
        case 'insertColumnLeft': case 'insertColumnRight':
          for (const r of rows) {
            const c = cellAt(r, column);
            const n = emptyCell(c);
            if (!c) r.appendChild(n);
            else if (c.colSpan > 1 && c !== cell && columnOf(c) < column) c.colSpan += 1;
            else r.insertBefore(n, edit === 'insertColumnLeft' ? c : c.nextSibling);
          }
          break;
        case 'deleteColumn':
          for (const r of rows) {
            const c = cellAt(r, column);
            if (!c) continue;
            if (c.colSpan > 1) c.colSpan -= 1; else c.remove();
          }
          for (const r of rows) if (r.cells.length === 0) r.remove();
          if (table.rows.length === 0) table.remove();
          break;
        case 'mergeRight': case 'mergeDown': {
          // The neighbour must start beside the cell and be as tall (as wide), so that the two
          // make one rectangle of the grid.
          const at = starts.get(cell);
          const height = rowsOf(cell);
          const right = edit === 'mergeRight';
          const y = right ? at.y : at.y + height;
          const x = right ? at.x + cell.colSpan : at.x;
          const next = y < rows.length ? grid[y][x] : null;
          const nextAt = next && starts.get(next);
          if (!next || nextAt.y !== y || nextAt.x !== x
              || (right ? rowsOf(next) !== height : next.colSpan !== cell.colSpan)) { done = false; break; }
          gather(cell, next, () => right ? document.createTextNode(' ') : document.createElement('br'));
          if (right) cell.colSpan += next.colSpan; else cell.rowSpan = height + rowsOf(next);
          next.remove();
          break;
        }
        case 'split': {
          // The cell keeps its place and content; plain cells fill the rest of its rectangle,
          // each row's before the first cell that starts right of it.
          const at = starts.get(cell);
          const height = rowsOf(cell);
          const width = cell.colSpan;
          if (height < 2 && width < 2) { done = false; break; }
          cell.removeAttribute('colspan');
          cell.removeAttribute('rowspan');
          for (let dy = 0; dy < height; dy++) {
            const r = rows[at.y + dy];
            const before = Array.from(r.cells).find((c) => c !== cell && starts.get(c).x > at.x) || null;
            for (let dx = dy === 0 ? 1 : 0; dx < width; dx++) r.insertBefore(emptyCell(cell), before);
          }
          break;
        }
        default:
          throw new Error('Unknown table edit ' + edit);
        }
      });
      notify();
      return done;
    },
    // The picture the selection holds as an object: its address, alternative text and size as
    // written and as shown; null without one.
    selectedPicture: () => {
      const img = selectedPicture();
      if (!img) return null;
      return { src: img.getAttribute('src') || '', alt: img.getAttribute('alt') || '',
               width: img.width, height: img.height, naturalWidth: img.naturalWidth, naturalHeight: img.naturalHeight,
               frame: (({ left, top, width, height }) => [left, top, width, height])(img.getBoundingClientRect()) };
    },
    // Gives the selected picture an address, alternative text and size (0: as the picture is),
    // as one edit; false without a selected picture.
    setPictureProperties: (src, alt, width, height) => {
      const img = selectedPicture();
      if (!img) return false;
      journal.edit('picture', () => {
        if (src && src !== img.getAttribute('src')) img.setAttribute('src', src);
        img.setAttribute('alt', String(alt));
        for (const [name, value] of [['width', width], ['height', height]]) {
          if (value > 0) img.setAttribute(name, String(Math.round(value))); else img.removeAttribute(name);
        }
      });
      notify();
      return true;
    },
    // Whether the page has the focus that the view handed it; asks for it again.
    takeFocus: () => { window.focus(); return document.hasFocus(); },
    markSaved: (modified) => {
      journal.markSaved(!!modified);
      notify();
    },
  });
})(__zoAgent);
