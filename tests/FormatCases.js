// Differential formatting cases, run in the engine layer's world of a test page: a seeded
// generator of documents and selections, and a reading of how every visible character renders,
// so that the agent's own formatting can be compared with the engine's command on the same case.
(function () {
  'use strict';

  // A small fast generator; the same seed always gives the same case.
  function random(seed) {
    let a = seed >>> 0;
    return function () {
      a = (a + 0x6D2B79F5) >>> 0;
      let t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  const WORDS = ['alpha', 'bravo', 'charlie', 'delta', 'echo', 'foxtrot', 'golf', 'hotel', 'india', 'juliet',
    'kilo', 'lima', 'mike', 'november', 'oscar', 'papa', 'quebec', 'romeo', 'sierra', 'tango', 'uniform',
    'victor', 'whiskey', 'xray', 'yankee', 'zulu'];
  const PIXEL = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';

  // AUsed, when given, collects the kinds of inline and block content the document is made of.
  function generator(seed, used) {
    const rnd = random(seed);
    const note = (kind) => { if (used) used.add(kind); };
    const pick = (list) => list[Math.floor(rnd() * list.length)];
    const chance = (p) => rnd() < p;
    let counter = 0;
    const word = () => pick(WORDS) + (++counter);
    function words(n) {
      const out = [];
      for (let i = 0; i < n; ++i) out.push(word());
      return out.join(' ');
    }

    // Inline content, depth-limited.
    function inline(depth) {
      const parts = [];
      const count = 1 + Math.floor(rnd() * 4);
      for (let i = 0; i < count; ++i) parts.push(inlinePiece(depth));
      return parts.join(pick([' ', ' ', '', '\n  ']));
    }
    function inlinePiece(depth) {
      if (depth > 2 || chance(0.4)) return words(1 + Math.floor(rnd() * 3));
      const inner = () => inline(depth + 1);
      const kind = Math.floor(rnd() * 22);
      note('inline ' + kind + (depth > 1 ? ' nested' : ''));
      switch (kind) {
      case 0: return '<b>' + inner() + '</b>';
      case 1: return '<strong>' + inner() + ' <b>' + words(1) + '</b></strong>';
      case 2: return '<i>' + inner() + '</i>';
      case 3: return '<em>' + inner() + '</em>';
      case 4: return '<u>' + inner() + '</u>';
      case 5: return '<s>' + inner() + '</s>';
      case 6: return '<strike>' + inner() + '</strike>';
      case 7: return '<sub>' + inner() + '</sub>';
      case 8: return '<sup>' + inner() + '</sup>';
      case 9: return '<font color="' + pick(['#ff0000', 'green', '#0000ff']) + '">' + inner() + '</font>';
      case 10: return '<font face="' + pick(['monospace', 'serif', 'Courier New']) + '">' + inner() + '</font>';
      case 11: return '<font size="' + pick(['1', '2', '5', '6']) + '">' + inner() + '</font>';
      case 12: return '<span style="' + pick(['color: purple', 'font-weight: bold', 'background-color: yellow',
        'text-decoration: underline', 'font-style: italic', 'font-size: 20px', 'font-family: monospace']) + '">' + inner() + '</span>';
      case 13: return '<a href="https://example.invalid/' + counter + '">' + inner() + '</a>';
      case 14: return '<code>' + words(2) + '</code>';
      case 15: return words(1) + '<br>' + words(1);
      case 16: return words(1) + ' <img src="' + PIXEL + '" width="8" height="8"> ' + words(1);
      case 17: return words(1) + '<!-- note ' + counter + ' -->' + words(1);
      case 18: return pick(['<input value="field">', '<button>' + words(1) + '</button>',
        '<select><option>' + words(1) + '</option></select>']);
      case 19: return '<span contenteditable="false">' + words(2) + '</span>';
      case 20: return '<span style="display: none">' + words(1) + '</span> ' + words(1);
      default: return '<b>' + words(1) + ' <b>' + inner() + '</b></b>';
      }
    }
    function list(depth) {
      const tag = pick(['ul', 'ol']);
      let html = '<' + tag + '>';
      const count = 1 + Math.floor(rnd() * 3);
      for (let i = 0; i < count; ++i) {
        html += '<li>';
        if (chance(0.1)) { html += '</li>'; continue; }
        html += chance(0.15) ? '<p>' + inline(1) + '</p>' : inline(1);
        if (depth < 2 && chance(0.3)) html += list(depth + 1);
        html += '</li>';
      }
      return html + '</' + tag + '>';
    }
    function table(depth) {
      let html = '<table border="1">';
      const rows = 1 + Math.floor(rnd() * 2), cols = 1 + Math.floor(rnd() * 2);
      for (let r = 0; r < rows; ++r) {
        html += '<tr>';
        for (let c = 0; c < cols; ++c)
          html += '<td>' + (depth < 2 && chance(0.25) ? list(depth + 1) : chance(0.2) ? '<p>' + inline(1) + '</p>' : inline(1)) + '</td>';
        html += '</tr>';
      }
      return html + '</table>';
    }
    function block(depth) {
      const choice = Math.floor(rnd() * (depth > 1 ? 8 : 22));
      note('block ' + choice + (depth > 0 ? ' nested' : ''));
      switch (choice) {
      case 0: case 1: case 2: return '<p>' + inline(0) + '</p>';
      case 3: return '<p align="' + pick(['right', 'center']) + '">' + inline(0) + '</p>';
      case 4: { const level = pick(['1', '2', '3']); return '<h' + level + '>' + inline(1) + '</h' + level + '>'; }
      case 5: return '<p style="text-align: ' + pick(['center', 'justify', 'right']) + '">' + inline(0) + '</p>';
      case 6: return inline(0) + '<br>';
      case 7: return '<div>' + inline(0) + '</div>';
      case 8: case 9: return list(depth);
      case 10: return table(depth);
      case 11: return '<pre>' + words(2) + '\n' + words(2) + '<br>' + words(1) + '</pre>';
      case 12: return '<div>' + block(depth + 1) + block(depth + 1) + '</div>';
      case 13: return '<blockquote>' + block(depth + 1) + '</blockquote>';
      case 14: return '<blockquote style="margin: 0 0 0 40px; border: none; padding: 0px;">' + block(depth + 1) + '</blockquote>';
      case 15: return '<div><span>' + words(1) + ' <p>' + words(2) + '</p> ' + words(1) + '</span></div>';
      case 16: return pick(['<p></p>', '<p align="right"></p>', '<div></div>', '<p><br></p>']);
      case 17: return '<div style="display: none">' + words(2) + '</div>';
      case 18: return '<div style="float: left">' + words(2) + '</div>';
      case 19: return '<div contenteditable="false">' + words(2) + '</div>';
      case 20: return '<hr>';
      default: return pick(['<!-- between -->', '\n  ']) + '<p>' + inline(0) + '</p>';
      }
    }
    return { block, rnd, pick, chance };
  }

  // The document of a seed: a few blocks, some of them bare inline content in the body.
  function documentOf(seed, used) {
    const g = generator(seed, used);
    const count = 2 + Math.floor(g.rnd() * 5);
    let html = '';
    for (let i = 0; i < count; ++i) html += g.block(0) + (g.chance(0.3) ? '\n' : '');
    return html;
  }

  function pathOf(node) {
    const path = [];
    for (let n = node; n && n !== document.body; n = n.parentNode)
      path.unshift(Array.prototype.indexOf.call(n.parentNode.childNodes, n));
    return path;
  }
  function nodeAt(path) {
    let n = document.body;
    for (const i of path) n = n.childNodes[i];
    return n;
  }

  // A selection of a seed on the current document: both ends anywhere (in a text, between the
  // children of any element), sometimes the whole body. Never empty of visible text.
  function selectionOf(seed) {
    const rnd = random(seed ^ 0x5bd1e995);
    if (rnd() < 0.2) return { all: true };
    const points = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_ALL);
    for (let n = document.body; n; n = walker.nextNode()) {
      // A user puts neither end of a selection inside a form control or a part that cannot be
      // edited.
      const element = n.nodeType === 1 ? n : n.parentNode;
      if (element.closest('select, option, textarea, button, [contenteditable="false"], [style*="display: none"]')) continue;
      if (n.nodeType === 3) {
        for (let o = 0; o <= n.data.length; o += 1 + Math.floor(n.data.length / 4)) points.push([n, o]);
        points.push([n, n.data.length]);
      } else if (n.nodeType === 1) {
        for (let o = 0; o <= n.childNodes.length; ++o) points.push([n, o]);
      }
    }
    for (let attempt = 0; attempt < 50; ++attempt) {
      const a = points[Math.floor(rnd() * points.length)], b = points[Math.floor(rnd() * points.length)];
      const range = document.createRange();
      range.setStart(a[0], a[1]);
      range.setEnd(a[0], a[1]);
      if (range.comparePoint(b[0], b[1]) >= 0) range.setEnd(b[0], b[1]); else range.setStart(b[0], b[1]);
      if (!range.toString().trim()) continue;
      return { start: pathOf(range.startContainer), so: range.startOffset, end: pathOf(range.endContainer), eo: range.endOffset };
    }
    return { all: true };
  }
  function applySelection(where) {
    const range = document.createRange();
    if (where.all) range.selectNodeContents(document.body);
    else { range.setStart(nodeAt(where.start), where.so); range.setEnd(nodeAt(where.end), where.eo); }
    const sel = getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }

  // What a seed's case is made of: the kinds of content of its document, and where its selection
  // starts and ends (in a text or between an element's children, inside which kind of block).
  // Leaves the seed's document in the body.
  function structuresOf(seed) {
    const used = new Set();
    document.body.innerHTML = documentOf(seed, used);
    const where = selectionOf(seed);
    if (where.all) {
      used.add('selection of the whole body');
      return used;
    }
    const blocks = [];
    for (const [end, path] of [['start', where.start], ['end', where.end]]) {
      const node = nodeAt(path);
      const element = node.nodeType === 1 ? node : node.parentNode;
      const block = element.closest('li, td, pre, h1, h2, h3, blockquote, p, div');
      blocks.push(block);
      used.add('selection ' + end + (node.nodeType === 3 ? ' in a text' : ' between children'));
      used.add('selection end inside ' + (block ? block.tagName : 'BODY'));
    }
    used.add(blocks[0] === blocks[1] ? 'selection within one block' : 'selection across blocks');
    return used;
  }
  // The fewest seeds of ASeeds, AKept among them, whose cases together hold every structure that
  // the cases of all ASeeds hold; the greedy choice takes the seed that adds most, the lower on a tie.
  function coveringSeeds(seeds, kept) {
    const of = new Map(seeds.map((seed) => [seed, structuresOf(seed)]));
    const missing = new Set();
    for (const used of of.values()) for (const kind of used) missing.add(kind);
    const structures = missing.size;
    const chosen = new Set();
    const take = (seed) => { chosen.add(seed); for (const kind of of.get(seed)) missing.delete(kind); };
    for (const seed of kept) if (of.has(seed)) take(seed);
    while (missing.size) {
      let best = null, bestCount = 0;
      for (const [seed, used] of of) {
        let count = 0;
        for (const kind of used) if (missing.has(kind)) ++count;
        if (count > bestCount) { best = seed; bestCount = count; }
      }
      take(best);
    }
    return JSON.stringify({ seeds: [...chosen].sort((a, b) => a - b), structures });
  }

  // ---- How the document renders, character by character -------------------------------------

  const PROPS = ['bold', 'italic', 'underline', 'strike', 'raise', 'color', 'background', 'family', 'size',
    'list', 'align', 'indent'];
  // The properties a command sets; every other property of every character must stay as it was.
  const INLINE = ['bold', 'italic', 'underline', 'strike', 'raise', 'color', 'background', 'family', 'size'];
  // The toggles that go on unless every selected character has them already.
  const THROUGHOUT = new Set(['bold', 'italic', 'subscript', 'superscript']);
  const RELATED = {
    bold: ['bold'], italic: ['italic'], underline: ['underline'], strikethrough: ['strike'],
    subscript: ['raise', 'size'], superscript: ['raise', 'size'], forecolor: ['color'],
    backcolor: ['background'], hilitecolor: ['background'], fontname: ['family'], fontsize: ['size'],
    removeformat: INLINE,
    insertorderedlist: ['list', 'indent'], insertunorderedlist: ['list', 'indent'],
    indent: ['indent', 'list'], outdent: ['indent', 'list'],
    justifyleft: ['align'], justifycenter: ['align'], justifyright: ['align'], justifyfull: ['align'],
  };

  // The elements that remove format takes out of the selection.
  const REMOVABLE = 'acronym, b, bdo, big, cite, code, dfn, em, font, i, ins, kbd, nobr, q, s, samp, small, strike, ' +
    'strong, sub, sup, tt, u, var';

  function alignOf(style) {
    const rtl = style.direction === 'rtl';
    switch (style.textAlign) {
    case 'start': case '-webkit-auto': return rtl ? 'right' : 'left';
    case 'end': return rtl ? 'left' : 'right';
    case '-webkit-center': return 'center';
    case '-webkit-left': return 'left';
    case '-webkit-right': return 'right';
    default: return style.textAlign;
    }
  }
  // Every visible character of the body (or of the range) with how it renders, and the table it
  // lies in (numbered in document order, -1 outside tables).
  function read(within) {
    const chars = [], selected = [], locked = [], tables = [], removable = [];
    const tableNumbers = new Map();
    const values = {};
    for (const p of PROPS) values[p] = [];
    const blocks = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      const parent = t.parentElement;
      if (!parent || parent.closest('select, option, textarea, script, style')) continue;
      const range = document.createRange();
      range.selectNodeContents(t);
      if (range.getClientRects().length === 0) continue;
      const style = getComputedStyle(parent);
      if (style.visibility === 'hidden') continue;
      let underline = false, strike = false, raise = 'baseline', background = 'none', list = 'none', depth = 0, block = null;
      for (let e = parent; e && e !== document.documentElement; e = e.parentElement) {
        const s = getComputedStyle(e);
        if (s.textDecorationLine.includes('underline')) underline = true;
        if (s.textDecorationLine.includes('line-through')) strike = true;
        if (raise === 'baseline' && !block && (s.verticalAlign === 'sub' || s.verticalAlign === 'super')) raise = s.verticalAlign;
        if (background === 'none' && s.backgroundColor !== 'rgba(0, 0, 0, 0)') background = s.backgroundColor;
        if (!block && s.display !== 'inline') block = e;
        if (e.tagName === 'OL' || e.tagName === 'UL') { if (list === 'none') list = e.tagName; ++depth; }
      }
      const bs = block ? getComputedStyle(block) : style;
      const indent = block ? Math.round(block.getBoundingClientRect().left + parseFloat(bs.paddingLeft) +
                                        parseFloat(bs.borderLeftWidth)) : 0;
      const row = {
        bold: parseInt(style.fontWeight, 10) >= 600 ? 'bold' : 'normal',
        italic: style.fontStyle,
        underline: String(underline), strike: String(strike), raise,
        color: style.color, background, family: style.fontFamily, size: style.fontSize,
        list: list === 'none' ? 'none' : list + depth, align: alignOf(bs), indent: String(indent),
      };
      const uneditable = !!parent.closest('[contenteditable="false"]');
      const inRemovable = !!parent.closest(REMOVABLE);
      const table = parent.closest('table');
      if (table && !tableNumbers.has(table)) tableNumbers.set(table, tableNumbers.size);
      const inside = !!within && within.intersectsNode(t);
      const from = inside && t === within.startContainer ? within.startOffset : 0;
      const to = inside && t === within.endContainer ? within.endOffset : t.data.length;
      for (let i = 0; i < t.data.length; ++i) {
        const ch = t.data[i];
        if (/[\s\u00a0]/.test(ch)) continue;
        chars.push(ch);
        selected.push(inside && i >= from && i < to);
        blocks.push(block || parent);
        locked.push(uneditable);
        removable.push(inRemovable);
        tables.push(table ? tableNumbers.get(table) : -1);
        for (const p of PROPS) values[p].push(row[p]);
      }
    }
    // Whether the block of each character holds a character of the selection.
    const reached = new Set(blocks.filter((b, i) => selected[i]));
    const touched = blocks.map((b) => reached.has(b));
    return { text: chars.join(''), values, selected, touched, locked, tables, removable, html: document.body.innerHTML };
  }

  // What a toggle's state should say after the command: on when every visible character of the
  // selection has it.
  const ON = {
    bold: ['bold', 'bold'], italic: ['italic', 'italic'], underline: ['underline', 'true'],
    strikethrough: ['strike', 'true'], subscript: ['raise', 'sub'], superscript: ['raise', 'super'],
    justifyleft: ['align', 'left'], justifycenter: ['align', 'center'], justifyright: ['align', 'right'],
    justifyfull: ['align', 'justify'],
  };
  // The values of one property over the visible characters of the original selection.
  function selectedValues(result, property) {
    return result.values[property].filter((v, i) => current.original.selected[i]);
  }
  // The same over the characters the user can edit: a block command leaves a part that cannot be
  // edited where it stands.
  function editableValues(result, property) {
    return result.values[property].filter((v, i) => current.original.selected[i] && !current.original.locked[i]);
  }
  function listTag(lower) {
    return lower === 'insertorderedlist' ? 'OL' : lower === 'insertunorderedlist' ? 'UL' : null;
  }
  // Whether the command took on every visible character of the original selection: a toggle
  // left them all on or all off, a list put them all in its kind of list or took them all out,
  // a justification aligned them all. Null for commands without such a rule.
  function uniform(command, result) {
    const lower = command.toLowerCase();
    const tag = listTag(lower);
    const depth = (v) => (v === 'none' ? 0 : parseInt(v.slice(2), 10));
    const lists = editableValues(result, 'list'), listsBefore = editableValues(current.original, 'list');
    if (tag) {
      const listed = lists.map((v) => v.startsWith(tag));
      // A list moves its text by its own indentation, 40px a level, and no further.
      const before = editableValues(current.original, 'indent');
      const moved = editableValues(result, 'indent').every((v, k) =>
        Number(v) - Number(before[k]) === 40 * (depth(lists[k]) - depth(listsBefore[k])));
      // Where the command lists, a paragraph that was in a list keeps its level, whatever kind.
      const all = listed.every((v) => v);
      const kept = !all || lists.every((v, k) => listsBefore[k] === 'none' || depth(v) === depth(listsBefore[k]));
      return moved && kept && (all || listed.every((v) => !v));
    }
    if (lower === 'outdent') {
      // Outdent takes every selected paragraph of a list out by one level, no further.
      return listsBefore.every((v, k) => v === 'none' || depth(lists[k]) === depth(v) - 1);
    }
    if (lower === 'indent') {
      // Indent moves every selected paragraph to the right.
      const before = editableValues(current.original, 'indent');
      return editableValues(result, 'indent').every((v, k) => Number(v) > Number(before[k]));
    }
    const on = ON[lower];
    if (!on) return null;
    // An alignment, a block command, leaves a part that cannot be edited as it is.
    const values = lower.startsWith('justify') ? editableValues(result, on[0]) : selectedValues(result, on[0]);
    return values.every((v) => v === on[1]) || (!lower.startsWith('justify') && values.every((v) => v !== on[1]));
  }
  // What a toggle's state should say after the command: on when every visible character of the
  // original selection has it.
  function soundState(command, result) {
    const lower = command.toLowerCase();
    const tag = listTag(lower);
    if (tag) return selectedValues(result, 'list').every((v) => v.startsWith(tag));
    const on = ON[lower];
    return !!on && selectedValues(result, on[0]).every((v) => v === on[1]);
  }

  // ---- One case -------------------------------------------------------------------------------

  let current = null;
  // A command may set the body's own attributes (an alignment over inline content that lies
  // directly in the body): every case starts from the body as the page had it.
  const bodyAttributes = Array.from(document.body.attributes, (a) => [a.name, a.value]);
  window.__zoDiff = {
    coveringSeeds,
    // Loads the case's document into the body and selects; the first call of a case reads the
    // original. Returns the document for the failure message.
    prepare(seed, threshold, fresh) {
      return this.prepareDocument(seed, documentOf(seed), threshold, fresh);
    },
    // The same with a given document (a seed of 0 selects the whole body).
    prepareDocument(seed, html, threshold, fresh) {
      window.__zo.settings.formatThreshold = threshold;
      for (const name of document.body.getAttributeNames()) document.body.removeAttribute(name);
      for (const [name, value] of bodyAttributes) document.body.setAttribute(name, value);
      document.body.innerHTML = html;
      const where = seed ? selectionOf(seed) : { all: true };
      applySelection(where);
      if (fresh) current = { seed, original: read(getSelection().getRangeAt(0)), runs: {} };
      return JSON.stringify({ html, selection: where, selected: getSelection().toString() });
    },
    // Reads what the command left.
    after(mode, state, command) {
      const result = read();
      current.runs[mode] = { result, state, sound: soundState(command, result), uniform: uniform(command, result) };
      return true;
    },
    // Whether the body is exactly the original (after Undo) or the result (after Redo).
    isOriginal() { return document.body.innerHTML === current.original.html; },
    isResult(mode) { return document.body.innerHTML === current.runs[mode].result.html; },
    // The verdict: 'agree', 'engine' (the two differ only where the engine changed formatting the
    // command does not set, or lost text, and the agent did not), or 'differ' with the details.
    verdict(command) {
      const lower = command.toLowerCase();
      const related = new Set(RELATED[lower] || []);
      const orig = current.original, engine = current.runs.engine, own = current.runs.own;
      const o = own.result;
      if (o.text !== orig.text) return JSON.stringify({ kind: 'differ', detail: 'the agent changed the text: ' + o.text });
      if (engine.result.text !== o.text) return JSON.stringify({ kind: 'engine', detail: 'the engine changed the text' });
      const unrelatedChanged = (result, i) => PROPS.some((p) => !related.has(p) && result.values[p][i] !== orig.values[p][i]);
      const changed = (result, i) => PROPS.some((p) => result.values[p][i] !== orig.values[p][i]);
      const inline = [...related].every((p) => INLINE.includes(p));
      const on = ON[lower];
      // A toggle that goes on unless the whole selection has it, taken off a selection that had it
      // only in part.
      const takenOffMixed = (e) => {
        if (!THROUGHOUT.has(lower)) return false;
        const before = selectedValues(orig, on[0]);
        return before.includes(on[1]) && before.some((v) => v !== on[1]) &&
          selectedValues(e, on[0]).every((v) => v !== on[1]) && selectedValues(o, on[0]).every((v) => v === on[1]);
      };
      // The character differences between a reading of the engine's result and the agent's, and
      // whether all of them are the engine's fault.
      const compare = (e, engineUniform) => {
        let engineFault = false;
        const differences = [];
        // Remove format: per property, the values the engine gave selected characters that had a
        // value before; it left one as it was where it took the same formatting off another.
        const removedTo = {};
        if (lower === 'removeformat') {
          for (const p of related) {
            removedTo[p] = new Set();
            for (let i = 0; i < o.text.length; ++i)
              if (orig.selected[i] && e.values[p][i] !== orig.values[p][i]) removedTo[p].add(orig.values[p][i] + '>' + e.values[p][i]);
          }
        }
        const keptWhereRemovedElsewhere = (p, i) => !!removedTo[p] && orig.selected[i] &&
          e.values[p][i] === orig.values[p][i] && removedTo[p].has(orig.values[p][i] + '>' + o.values[p][i]);
        const mixedTakenOff = takenOffMixed(e);
        // Remove format: a table where the engine changed none of the selected characters though
        // it left one of them with formatting it took off elsewhere was skipped as a whole, and
        // every selected character of it kept what it had.
        const skippedTables = new Set();
        if (lower === 'removeformat') {
          const touchedTables = new Set();
          for (let i = 0; i < o.text.length; ++i) {
            const table = orig.tables[i];
            if (!orig.selected[i] || table < 0) continue;
            if (changed(e, i)) touchedTables.add(table);
            else if (INLINE.some((p) => o.values[p][i] !== e.values[p][i] && keptWhereRemovedElsewhere(p, i)))
              skippedTables.add(table);
          }
          for (const table of touchedTables) skippedTables.delete(table);
        }
        for (let i = 0; i < o.text.length; ++i) {
          const props = PROPS.filter((p) => o.values[p][i] !== e.values[p][i]);
          if (props.length === 0) continue;
          if (unrelatedChanged(e, i) && !unrelatedChanged(o, i)) { engineFault = true; continue; }
          // The engine left part of the selection without the command's formatting.
          if (own.uniform === true && engineUniform === false) { engineFault = true; continue; }
          if (props.every((p) => keptWhereRemovedElsewhere(p, i))) { engineFault = true; continue; }
          if (orig.selected[i] && skippedTables.has(orig.tables[i])) { engineFault = true; continue; }
          // Remove format left selected text inside an element of a kind it takes out, where the
          // agent took it out.
          if (lower === 'removeformat' && orig.selected[i] && e.removable[i] && !o.removable[i]) { engineFault = true; continue; }
          // An inline command changed text outside the selection.
          if (inline && !orig.selected[i] && !changed(o, i)) { engineFault = true; continue; }
          // A block command changed a paragraph the selection holds nothing of.
          if (!inline && !orig.touched[i] && !changed(o, i)) { engineFault = true; continue; }
          // The engine changed the look of text the user cannot edit.
          if (orig.locked[i] && changed(e, i) && !changed(o, i)) { engineFault = true; continue; }
          if (mixedTakenOff) { engineFault = true; continue; }
          if (differences.length < 6)
            differences.push('char ' + i + ' "' + o.text.substr(Math.max(0, i - 5), 12) + '" ' +
              props.map((p) => p + ': engine ' + e.values[p][i] + ', own ' + o.values[p][i] + ', before ' + orig.values[p][i]).join('; '));
          else break;
        }
        return { differences, engineFault };
      };
      let { differences, engineFault } = compare(engine.result, engine.uniform);
      if (differences.length) {
        // The engine's command can leave styles behind that its document no longer gives (a button
        // inside new formatting keeps the alignment it had while the command ran): its document
        // read afresh is what it shows from the next change on.
        document.body.innerHTML = engine.result.html;
        const fresh = read();
        if (fresh.text === o.text && compare(fresh, uniform(command, fresh)).differences.length === 0) {
          differences = [];
          engineFault = true;
        }
      }
      if (differences.length) return JSON.stringify({ kind: 'differ', detail: differences.join('\n') });
      // Where the two states differ, the engine's is the fault when the agent's says what the
      // selection shows.
      if (engine.state !== own.state && own.state === own.sound) engineFault = true;
      else if (engine.state !== own.state && !engineFault)
        return JSON.stringify({ kind: 'differ', detail: 'state: engine ' + engine.state + ', own ' + own.state });
      return JSON.stringify({ kind: engineFault ? 'engine' : 'agree', detail: '' });
    },
    html(mode) { return current.runs[mode].result.html; },
  };
})();
