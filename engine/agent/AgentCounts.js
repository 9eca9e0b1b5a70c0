// The document's word and character counts, of the whole body and of the selection, in one pass.
// A word is a run of letters, digits and combining marks (any script), an apostrophe between two
// of them included ("don't" is one word); a character is any character other than white space,
// a character outside the basic plane counting once. Blocks, line breaks and pictures end a word;
// inline elements do not ("<b>wo</b>rd" is one word). The text of scripts, styles and templates
// is no text; text that the document hides counts.
(function (agent) {
  'use strict';
  const journal = agent.journal;
  const { currentRange, ops } = agent.transport;
  const BLOCK_TAGS = new Set(agent.format.BLOCK_TAGS);
  const BREAKS = new Set(['BR', 'IMG', 'HR']);
  const NO_TEXT = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'NOSCRIPT']);
  const WORD = /[\p{L}\p{N}\p{M}]/u;
  const nonAscii = new Map();

  function isWordCode(code, text, at) {
    if (code < 128)
      return (code >= 48 && code <= 57) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
    let known = nonAscii.get(code);
    if (known === undefined) {
      known = WORD.test(String.fromCodePoint(text.codePointAt(at)));
      if (code < 0xD800 || code > 0xDBFF) nonAscii.set(code, known);
    }
    return known;
  }
  function isSpace(code) {
    return code === 32 || (code >= 9 && code <= 13) || code === 160 || code === 0x1680 ||
      (code >= 0x2000 && code <= 0x200A) || code === 0x2028 || code === 0x2029 || code === 0x202F ||
      code === 0x205F || code === 0x3000 || code === 0xFEFF;
  }

  // A counter that takes the text in document order; a word goes on from one text to the next
  // until a block, a break or white space ends it.
  function counter() {
    let words = 0, characters = 0, inWord = false, joining = false;
    return {
      text(s, from, to) {
        for (let i = from; i < to; ++i) {
          const code = s.charCodeAt(i);
          if (code >= 0xDC00 && code <= 0xDFFF) continue; // the second half of a pair
          if (isSpace(code)) { inWord = joining = false; continue; }
          ++characters;
          if (isWordCode(code, s, i)) {
            if (!inWord && !joining) ++words;
            inWord = true;
            joining = false;
          } else {
            joining = inWord && (code === 39 || code === 0x2019);
            inWord = false;
          }
        }
      },
      end() { inWord = joining = false; },
      result() { return { words, characters }; },
    };
  }

  // The node after ANode's subtree in document order, inside ARoot; null at the end. AEach is
  // told of every element left on the way up.
  function following(node, root, each) {
    for (let n = node; n && n !== root; n = n.parentNode) {
      if (n !== node && each) each(n);
      if (n.nextSibling) return n.nextSibling;
    }
    return null;
  }
  // Counts the body's text, or only what ARange holds, in one walk of the nodes themselves (a
  // walk that asks the range where each node lies would take time that grows with the square of
  // a long body's children).
  function count(range) {
    const root = document.body;
    const c = counter();
    if (!root || (range && range.collapsed)) return c.result();
    let n = root.firstChild, stop = null;
    let sc = null, so = 0, ec = null, eo = 0;
    if (range) {
      sc = range.startContainer; so = range.startOffset; ec = range.endContainer; eo = range.endOffset;
      n = sc.nodeType === 1 ? sc.childNodes[so] || following(sc, root) : sc;
      stop = ec.nodeType === 1 ? ec.childNodes[eo] || following(ec, root) : following(ec, root);
      if (!root.contains(sc)) return c.result();
    }
    // A block ends a word where it starts and where it ends.
    const leave = (element) => { if (BLOCK_TAGS.has(element.tagName)) c.end(); };
    while (n && n !== stop) {
      if (n.nodeType === 3) {
        const data = n.data;
        c.text(data, n === sc ? so : 0, n === ec ? Math.min(eo, data.length) : data.length);
      } else if (n.nodeType === 1) {
        const tag = n.tagName;
        if (BREAKS.has(tag) || BLOCK_TAGS.has(tag)) c.end();
        if (!NO_TEXT.has(tag) && n.firstChild) { n = n.firstChild; continue; }
        if (BLOCK_TAGS.has(tag)) c.end();
      }
      n = following(n, root, leave);
    }
    return c.result();
  }
  // The whole document's counts are kept while its body and content version stay: a move of the
  // selection asks again only for the selection's.
  let kept = null;
  ops.documentCounts = () => {
    const body = document.body;
    const version = journal.version();
    if (!kept || kept.body !== body || kept.version !== version) kept = { body, version, counts: count(null) };
    const range = currentRange();
    const selected = range && !range.collapsed ? count(range) : { words: 0, characters: 0 };
    return { words: kept.counts.words, characters: kept.counts.characters,
             selectionWords: selected.words, selectionCharacters: selected.characters };
  };
  agent.counts = { count };
})(__zoAgent);
