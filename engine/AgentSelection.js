// The agent's selection and document state for the editors' Qt API: finding and selecting text
// without the find dialog, the selection as text offsets, its text and markup, and the modified
// flag kept by the journal.
(function (agent) {
  'use strict';
  const { ops, selectRange, currentRange } = agent.transport;
  const journal = agent.journal;
  const notify = () => agent.reports.notify();

  // Offsets count the characters of the body's text nodes in document order (the body's
  // textContent), so that they do not depend on layout.
  function textNodes() {
    const root = document.body;
    const nodes = [];
    if (!root) return nodes;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
    return nodes;
  }
  // The point offset characters into the body's text; the end of the text when it is longer.
  // An offset between two text nodes is the start of the next one for the start of a selection
  // (so that the selection holds nothing of the text before), the end of the previous one
  // for its end.
  function pointAt(nodes, offset, atStart) {
    let left = offset;
    for (const node of nodes) {
      if (left < node.data.length || (left === node.data.length && !atStart)) return { node, offset: left };
      left -= node.data.length;
    }
    if (nodes.length > 0) {
      const last = nodes[nodes.length - 1];
      return { node: last, offset: last.data.length };
    }
    const root = document.body || document.documentElement;
    return { node: root, offset: root ? root.childNodes.length : 0 };
  }
  // The number of text characters before a boundary point of a range.
  function offsetOf(nodes, container, offset) {
    const probe = document.createRange();
    let count = 0;
    for (const node of nodes) {
      probe.setStart(node, 0);
      // A text node that starts after the point ends the count.
      if (probe.comparePoint(container, offset) < 0) break;
      if (node === container) return count + offset;
      probe.setStart(node, node.data.length);
      if (probe.comparePoint(container, offset) < 0) return count;
      count += node.data.length;
    }
    return count;
  }
  function isWordCharacter(c) {
    return !!c && /[\p{L}\p{N}_]/u.test(c);
  }

  Object.assign(ops, {
    // Selects the next occurrence of text after the selection (before it when backward), going
    // round the document's end once. Whole words: a match with a letter or digit right beside
    // it is passed over.
    findText: (text, matchCase, wholeWords, backward) => {
      if (!text) return false;
      const nodes = textNodes();
      const whole = nodes.map((n) => n.data).join('');
      const haystack = matchCase ? whole : whole.toLowerCase();
      const needle = matchCase ? text : text.toLowerCase();
      const range = currentRange();
      let from = 0;
      if (range) {
        from = backward ? offsetOf(nodes, range.startContainer, range.startOffset)
                        : offsetOf(nodes, range.endContainer, range.endOffset);
      }
      const fits = (at) => !wholeWords ||
        (!isWordCharacter(whole[at - 1]) && !isWordCharacter(whole[at + needle.length]));
      const search = (start, stop) => {
        if (backward) {
          for (let at = haystack.lastIndexOf(needle, start); at >= stop; at = haystack.lastIndexOf(needle, at - 1)) {
            if (fits(at)) return at;
            if (at === 0) break;
          }
        } else {
          for (let at = haystack.indexOf(needle, start); at >= 0 && at <= stop; at = haystack.indexOf(needle, at + 1))
            if (fits(at)) return at;
        }
        return -1;
      };
      let at = backward ? search(from - needle.length, 0) : search(from, haystack.length);
      if (at < 0) at = backward ? search(haystack.length, 0) : search(0, haystack.length);
      if (at < 0) return false;
      ops.selectText(at, needle.length);
      return true;
    },
    selectText: (start, length) => {
      const nodes = textNodes();
      const begin = pointAt(nodes, Math.max(0, start), true);
      const end = length > 0 ? pointAt(nodes, Math.max(0, start) + length, false) : begin;
      const range = document.createRange();
      range.setStart(begin.node, begin.offset);
      range.setEnd(end.node, end.offset);
      selectRange(range);
      notify();
    },
    selectionOffsets: () => {
      const range = currentRange();
      if (!range) return { start: -1, length: 0 };
      const nodes = textNodes();
      const start = offsetOf(nodes, range.startContainer, range.startOffset);
      const end = offsetOf(nodes, range.endContainer, range.endOffset);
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
    documentState: () => ({ version: journal.version(), modified: journal.modified() }),
    markSaved: (modified) => {
      journal.markSaved(!!modified);
      notify();
    },
  });
})(__zoAgent);
