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

  // Counts the body's text, or only what ARange holds.
  function count(range) {
    const root = document.body;
    const c = counter();
    if (!root || (range && range.collapsed)) return c.result();
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
      acceptNode: (n) => (n.nodeType === 1 && NO_TEXT.has(n.tagName) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
    });
    const blockOf = new Map();
    const blockAround = (element) => {
      let block = blockOf.get(element);
      if (block === undefined) {
        block = element;
        while (block !== root && block.parentElement && !BLOCK_TAGS.has(block.tagName)) block = block.parentElement;
        blockOf.set(element, block);
      }
      return block;
    };
    let n = root;
    let sc = null, so = 0, ec = null, eo = 0;
    if (range) {
      sc = range.startContainer; so = range.startOffset; ec = range.endContainer; eo = range.endOffset;
      if (sc.nodeType === 3) {
        n = sc;
      } else {
        n = sc.childNodes[so] || null;
        if (!n) { walker.currentNode = sc; n = walker.nextSibling() || nextAfter(walker, sc); }
      }
      if (!n || !root.contains(n)) return c.result();
      walker.currentNode = n;
      if (n.nodeType === 1 && NO_TEXT.has(n.tagName)) n = walker.nextNode();
    }
    let lastBlock = null;
    for (; n; n = walker.nextNode()) {
      if (range && n !== sc && range.comparePoint(n, 0) > 0) break;
      if (n.nodeType === 1) {
        if (BREAKS.has(n.tagName) || BLOCK_TAGS.has(n.tagName)) c.end();
        continue;
      }
      const block = blockAround(n.parentElement);
      if (block !== lastBlock) { c.end(); lastBlock = block; }
      const data = n.data;
      c.text(data, n === sc ? so : 0, n === ec ? Math.min(eo, data.length) : data.length);
    }
    return c.result();
  }
  function nextAfter(walker, node) {
    for (let p = node; p && p !== document.body; p = p.parentNode) {
      walker.currentNode = p;
      const next = walker.nextSibling();
      if (next) return next;
    }
    return null;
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
