// The inline formatting commands (bold, colours, fonts, ...) carried out by the engine layer's
// agent itself: the engine's own commands grow with the square of the selection.
//
// Every command works in linear time: one pass from the selection's start to its end reads what
// it needs (computed styles are read before anything is written, so the engine recalculates
// styles once and not once per node), then every change is written. Text nodes keep their
// identity, so the selection afterwards covers the same text.
(function (agent) {
  'use strict';
  const zf = agent.format;

  // Elements that start a block of their own: inline formatting never wraps them, and the search
  // for a formatting ancestor stops at them.
  const BLOCK_TAGS = new Set(zf.BLOCK_TAGS.concat(['OPTGROUP', 'OPTION', 'SELECT', 'TEXTAREA',
    'IFRAME', 'OBJECT', 'VIDEO', 'AUDIO', 'CANVAS']));
  // Elements whose text is never shown as document text.
  const HIDDEN_TEXT_TAGS = new Set(['SCRIPT', 'STYLE', 'TEMPLATE', 'TITLE', 'TEXTAREA', 'OPTION']);
  const COLLAPSIBLE = zf.COLLAPSIBLE;

  // Blocks proper, which inline formatting must never hold.
  const PARAGRAPH_TAGS = new Set(zf.BLOCK_TAGS);

  function isBlock(node) {
    return node.nodeType === 1 && BLOCK_TAGS.has(node.tagName);
  }
  // An element the user cannot edit inside an editable document (contenteditable="false"): the
  // engine leaves its text as it is, and never moves it into formatting.
  function isLocked(node) {
    return node.nodeType === 1 && node.getAttribute('contenteditable') === 'false';
  }
  function isInsideLocked(element) {
    const owner = element.closest('[contenteditable]');
    return !!owner && owner.getAttribute('contenteditable') === 'false';
  }
  function elementOf(node) {
    return node.nodeType === 1 ? node : node.parentNode;
  }

  // ---- Walking the selection ----------------------------------------------------------------

  // The next node in document order that is not inside node.
  function nextOutside(node) {
    while (node && !node.nextSibling) node = node.parentNode;
    return node ? node.nextSibling : null;
  }
  function nextNode(node) {
    return node.firstChild || nextOutside(node);
  }

  // The selection as a stretch of document order: first, the first node that starts inside it;
  // stop, the first node after it (null: the end of the document). With split set, text nodes
  // cut by a boundary are split there first, so every text node of the stretch is selected whole.
  function stretchOf(range, split) {
    let sc = range.startContainer, so = range.startOffset;
    let ec = range.endContainer, eo = range.endOffset;
    // A boundary in an element names a child by its index, which a text split beside it would
    // shift: the child is taken before anything is split.
    const startChild = sc.nodeType === 1 ? sc.childNodes[so] : null;
    const endChild = ec.nodeType === 1 ? ec.childNodes[eo] : null;
    if (split && ec.nodeType === 3 && eo > 0 && eo < ec.data.length) ec.splitText(eo);
    if (split && sc.nodeType === 3 && so > 0 && so < sc.data.length) {
      const rest = sc.splitText(so);
      if (ec === sc) { ec = rest; eo -= so; }
      sc = rest; so = 0;
    }
    let first;
    if (sc.nodeType === 3 || sc.nodeType === 8) first = so < sc.data.length ? sc : nextOutside(sc);
    else first = startChild || nextOutside(sc);
    let stop;
    if (ec.nodeType === 3 || ec.nodeType === 8) stop = eo > 0 ? nextOutside(ec) : ec;
    else stop = endChild || nextOutside(ec);
    return { first, stop };
  }

  // Whether a text node shows on screen: not the white space that the layout drops between
  // blocks or at a block's edges, not the text of scripts and styles.
  function isRenderedText(text) {
    const parent = text.parentNode;
    if (!parent || parent.nodeType !== 1 || HIDDEN_TEXT_TAGS.has(parent.tagName)) return false;
    if (!COLLAPSIBLE.test(text.data)) return true;
    if (!text.data) return false;
    const before = text.previousSibling, after = text.nextSibling;
    if (isBlock(parent) && (!before || !after)) return false;
    if ((before && (isBlock(before) || before.nodeName === 'BR')) || (after && isBlock(after))) return false;
    return true;
  }

  // Whether a node shows nothing: a comment, text that is not rendered, an element that is not
  // displayed.
  function isHidden(node) {
    if (node.nodeType === 3) return !isRenderedText(node);
    if (node.nodeType !== 1) return true;
    return getComputedStyle(node).display === 'none';
  }

  // The nodes of the selection, in document order; texts are the rendered ones. Reads nothing
  // but the tree, and whether the content at the edges of the elements around it is displayed.
  function collect(range, split) {
    const { first, stop } = stretchOf(range, split);
    const texts = [], elements = [];
    const locked = [], shown = [];
    let firstText = null, lastText = null;
    for (let node = first; node && node !== stop; node = nextNode(node)) {
      if (node.nodeType === 3) {
        if (!firstText) firstText = node;
        lastText = node;
        // Text the user cannot edit is never formatted (but counts for the state).
        if (isRenderedText(node)) {
          if (isInsideLocked(node.parentNode)) locked.push(node);
          else texts.push(node);
          shown.push(node);
        }
      } else if (node.nodeType === 1) {
        elements.push(node);
      }
    }
    // Elements that start before the selection or end after it: only part of them is selected.
    // As with the engine, content that does not show (display: none, comments) at an element's
    // edge does not count: an element is whole when all it holds before the start (or after the
    // end) is hidden. A start inside an element before all of its content still leaves it partial.
    // Whole elements around the start belong to the selection's elements.
    const partial = new Set();
    let shows = false, before = false;
    for (let child = first, node = first ? first.parentNode : null; node && node !== document.documentElement;
         child = node, node = node.parentNode) {
      for (let n = child.previousSibling; n && !shows; n = n.previousSibling) {
        shows = !isHidden(n);
        before = true;
      }
      if (shows || !before) partial.add(node);
      else elements.unshift(node);
    }
    shows = false;
    for (let child = stop, node = stop ? stop.parentNode : null; node && node !== document.documentElement;
         child = node, node = node.parentNode) {
      if (!shows) for (let n = child === stop ? stop : child.nextSibling; n && !shows; n = n.nextSibling) shows = !isHidden(n);
      if (shows) partial.add(node);
    }
    return { first, stop, texts, elements, partial, firstText, lastText, locked, shown };
  }

  // Whether the whole element lies inside the walked stretch (computed by collect).
  function isWhole(element, sel) {
    return !sel.partial.has(element);
  }

  // ---- Reading styles once --------------------------------------------------------------------

  // Computed style values read once per element; every read happens before any write.
  function styleCache() {
    const cache = new Map();
    const style = function (element) {
      let computed = cache.get(element);
      if (!computed) { computed = getComputedStyle(element); cache.set(element, computed); }
      return computed;
    };
    // The answer of the nearest ancestor-or-self for which own(e) is not null (fallback when
    // none), remembered per element so that texts sharing ancestors cost one look each.
    const answers = new Map();
    style.inherited = function (element, key, own, fallback) {
      const chain = [];
      let result = fallback;
      for (let e = element; e && e.nodeType === 1; e = e.parentNode) {
        const known = answers.get(e);
        if (known && key in known) { result = known[key]; break; }
        const mine = own(e);
        chain.push(e);
        if (mine !== null) { result = mine; break; }
      }
      for (const e of chain) {
        let known = answers.get(e);
        if (!known) { known = {}; answers.set(e, known); }
        known[key] = result;
      }
      return result;
    };
    return style;
  }

  // ---- Writing ----------------------------------------------------------------------------------

  function unwrap(element) {
    if (!element.parentNode) return;
    zf.moveBefore(element, Array.from(element.childNodes));
    element.remove();
  }
  // Drops an element that no longer does anything: a span or font without attributes, or an
  // element whose last style declaration was removed.
  function dropIfBare(element) {
    if (element.hasAttribute('style') && element.getAttribute('style').trim() === '') element.removeAttribute('style');
    if ((element.tagName === 'SPAN' || element.tagName === 'FONT') && element.attributes.length === 0) unwrap(element);
  }
  // Removes a formatting element: its content stays; its other attributes (a class, a colour)
  // stay on a span in its place.
  function removeElement(element) {
    if (element.attributes.length === 0) { unwrap(element); return; }
    const span = document.createElement('span');
    for (const attribute of Array.from(element.attributes)) span.setAttribute(attribute.name, attribute.value);
    element.parentNode.insertBefore(span, element);
    while (element.firstChild) span.appendChild(element.firstChild);
    element.parentNode.removeChild(element);
    dropIfBare(span);
  }
  function removeStyle(element, property) {
    element.style.removeProperty(property);
    dropIfBare(element);
  }

  // Moves everything of top that comes before node (a descendant; after it with before unset)
  // into a shallow copy of top placed on that side; the elements on the way down are copied too.
  // The copies join the document before anything moves into them, so that the undo journal sees
  // every move.
  function splitOff(top, node, before) {
    const edge = before ? (e) => e.firstChild : (e) => e.lastChild;
    const put = before ? (e, n) => e.appendChild(n) : (e, n) => e.insertBefore(n, e.firstChild);
    const path = [];
    for (let n = node; n !== top; n = n.parentNode) path.push(n);
    // The deepest level where something moves: no empty copies are made below it.
    let deepest = -1;
    for (let i = 0; i < path.length && deepest < 0; ++i)
      if (edge(path[i].parentNode) !== path[i]) deepest = i;
    if (deepest < 0) return;
    const copy = top.cloneNode(false);
    top.parentNode.insertBefore(copy, before ? top : top.nextSibling);
    let target = copy, source = top;
    for (let i = path.length - 1; i >= deepest; --i) {
      const child = path[i];
      while (edge(source) !== child) put(target, edge(source));
      if (i > deepest) { const inner = child.cloneNode(false); put(target, inner); target = inner; source = child; }
    }
  }

  // The highest inline ancestor of node, below its block, for which carries(element) holds.
  function highestCarrier(node, carries) {
    let found = null;
    for (let e = node.parentNode; e && e.nodeType === 1 && !isBlock(e); e = e.parentNode)
      if (carries(e)) found = e;
    return found;
  }
  // Splits the formatting elements that reach across the selection's edges (its first and last
  // text), so that each of them lies wholly inside or wholly outside it afterwards.
  function splitAtEdges(firstText, lastText, carries) {
    const head = highestCarrier(firstText, carries);
    if (head) splitOff(head, firstText, true);
    const tail = highestCarrier(lastText, carries);
    if (tail) splitOff(tail, lastText, false);
  }

  // The inline elements of the selection that hold a block (a span around a paragraph) or a
  // part the user cannot edit: a wrapper around one of them would put the block inside inline
  // formatting, or format what cannot be edited, so texts never climb to them and each side of
  // the block is wrapped on its own.
  function blockHolders(sel) {
    const holders = new Set();
    for (const e of sel.elements) {
      if (!PARAGRAPH_TAGS.has(e.tagName) && !isLocked(e)) continue;
      for (let p = e.parentNode; p && p.nodeType === 1 && !isBlock(p) && !holders.has(p); p = p.parentNode)
        holders.add(p);
    }
    return holders;
  }

  // The nearest element of node that starts a block.
  function blockOf(node) {
    let e = node.parentNode;
    while (e && e.nodeType === 1 && !isBlock(e)) e = e.parentNode;
    return e;
  }
  // The selected part of each block is a run: the shown texts of the selection that follow each
  // other inside one block. Maps every text to the common ancestor of its run, which formatting
  // goes inside, as with the engine: a selection that lies wholly inside a link or a lowered
  // span is formatted inside it.
  function runAncestors(sel) {
    const ancestors = new Map();
    let start = 0;
    // One range for every run: each range the document holds is kept up to date on every later
    // change, so a range per run would make the writes that follow grow with the square of the
    // selection.
    const range = document.createRange();
    const close = (end) => {
      if (end <= start) return;
      range.setStart(sel.shown[start], 0);
      range.setEnd(sel.shown[end - 1], 0);
      const common = elementOf(range.commonAncestorContainer);
      for (let i = start; i < end; ++i) ancestors.set(sel.shown[i], common);
      start = end;
    };
    for (let i = 1; i < sel.shown.length; ++i)
      if (blockOf(sel.shown[i]) !== blockOf(sel.shown[i - 1])) close(i);
    close(sel.shown.length);
    return ancestors;
  }

  // Wraps the given texts (in document order, all of them inside the walked selection) in new
  // elements made by make(): each text climbs to its highest wholly selected inline ancestor that
  // may be wrapped (climbable) below the common ancestor of its run, and neighbouring siblings
  // share one wrapper. Returns the wrappers.
  function wrapTexts(texts, sel, make, climbable) {
    const holders = blockHolders(sel);
    const ancestors = runAncestors(sel);
    const tops = [];
    const seen = new Set();
    for (const text of texts) {
      let top = text;
      const common = ancestors.get(text);
      for (let p = top.parentNode; p && p.nodeType === 1 && !isBlock(p) && isWhole(p, sel) && p !== common &&
           !holders.has(p) && (!climbable || climbable(p)); p = p.parentNode) top = p;
      if (!seen.has(top)) { seen.add(top); tops.push(top); }
    }
    // Consecutive tops under one parent share a wrapper unless a block stands between them.
    const groups = [];
    let group = null;
    for (const top of tops) {
      if (group && group.parent === top.parentNode) {
        let joinable = true;
        for (let n = group.nodes[group.nodes.length - 1].nextSibling; n && n !== top; n = n.nextSibling)
          if (isBlock(n) || isLocked(n)) { joinable = false; break; }
        if (joinable) {
          for (let n = group.nodes[group.nodes.length - 1].nextSibling; n && n !== top; n = n.nextSibling)
            group.nodes.push(n);
          group.nodes.push(top);
          continue;
        }
      }
      group = { parent: top.parentNode, nodes: [top] };
      groups.push(group);
    }
    // A wrapper takes the place of a single node, then the node; several move in at once. Either
    // way the undo history keeps two or three records for a wrapper, not two for every node.
    const wrappers = [];
    for (const g of groups) {
      const wrapper = make();
      if (g.nodes.length === 1) {
        g.parent.replaceChild(wrapper, g.nodes[0]);
        wrapper.appendChild(g.nodes[0]);
      } else {
        g.parent.insertBefore(wrapper, g.nodes[0]);
        zf.moveInto(wrapper, g.nodes);
      }
      wrappers.push(wrapper);
    }
    return wrappers;
  }

  // Whether element sits inside one of the wrappers (looking up to its block).
  function insideAny(element, wrappers) {
    for (let e = element.parentNode; e && e.nodeType === 1 && !isBlock(e); e = e.parentNode)
      if (wrappers.has(e)) return true;
    return false;
  }

  // The range from the start of the first text to the end of the last one; null when there is no
  // text to select.
  function textRange(firstText, lastText) {
    if (!firstText || !firstText.isConnected || !lastText.isConnected) return null;
    const range = document.createRange();
    range.setStart(firstText, 0);
    range.setEnd(lastText, lastText.data.length);
    return range;
  }
  // The same text selected from outside the inline elements that begin or end with it, so that a
  // second command sees them as wholly selected.
  function selectionAfter(firstText, lastText) {
    const range = textRange(firstText, lastText);
    if (!range) return null;
    let start = firstText, end = lastText;
    for (let p = start.parentNode; p && p.nodeType === 1 && !isBlock(p) && p.firstChild === start; p = p.parentNode) start = p;
    for (let p = end.parentNode; p && p.nodeType === 1 && !isBlock(p) && p.lastChild === end; p = p.parentNode) end = p;
    range.setStartBefore(start);
    range.setEndAfter(end);
    return range;
  }

  // ---- The toggles ----------------------------------------------------------------------------

  // A toggle: which elements and inline styles carry it (and can be removed), what a computed
  // style says about it, and how it is applied or neutralised.
  function lineToggle(line, tags, tag) {
    return {
      tag,
      tags: new Set(tags),
      // As with the engine, the first selected text decides whether the line is drawn or taken
      // away; the state still asks for every text.
      byStart: true,
      styleCarries: (e) => e.style.textDecorationLine.split(' ').includes(line),
      strip(e) {
        if (this.tags.has(e.tagName)) { removeElement(e); return; }
        const lines = e.style.textDecorationLine.split(' ').filter((l) => l && l !== line && l !== 'none');
        e.style.removeProperty('text-decoration');
        if (lines.length) e.style.textDecorationLine = lines.join(' ');
        dropIfBare(e);
      },
      // Lines propagate to the text inside: the text has it when it or any ancestor draws it.
      has(element, style) {
        return style.inherited(element, 'line ' + line, (e) => style(e).textDecorationLine.includes(line) || null, false);
      },
    };
  }
  function raiseToggle(align, tag, other) {
    return {
      tag,
      tags: new Set([tag.toUpperCase()]),
      other,
      styleCarries: (e) => e.style.verticalAlign === align,
      strip(e) { if (this.tags.has(e.tagName)) removeElement(e); else removeStyle(e, 'vertical-align'); },
      // The nearest raised or lowered ancestor decides, as in the engine.
      has(element, style) {
        return style.inherited(element, 'raise ' + align, (e) => {
          const v = style(e).verticalAlign;
          return v === 'sub' || v === 'super' ? v === align : null;
        }, false);
      },
    };
  }
  const TOGGLES = {
    bold: {
      tag: 'b',
      tags: new Set(['B', 'STRONG']),
      styleCarries: (e) => e.style.fontWeight !== '',
      strip(e) { if (this.tags.has(e.tagName)) removeElement(e); else removeStyle(e, 'font-weight'); },
      has: (element, style) => parseInt(style(element).fontWeight, 10) >= 600,
      value: (style) => style.fontWeight,
      neutral: 'font-weight: normal;',
    },
    italic: {
      tag: 'i',
      tags: new Set(['I', 'EM']),
      styleCarries: (e) => e.style.fontStyle !== '',
      strip(e) { if (this.tags.has(e.tagName)) removeElement(e); else removeStyle(e, 'font-style'); },
      has: (element, style) => style(element).fontStyle !== 'normal',
      value: (style) => style.fontStyle,
      neutral: 'font-style: normal;',
    },
    underline: lineToggle('underline', ['U', 'INS'], 'u'),
    strikethrough: lineToggle('line-through', ['STRIKE', 'S', 'DEL'], 'strike'),
    subscript: raiseToggle('sub', 'sub', 'superscript'),
    superscript: raiseToggle('super', 'sup', 'subscript'),
  };
  // Reading an element's inline style costs an object per element: only styled ones are asked.
  function carriesToggle(toggle) {
    return (e) => toggle.tags.has(e.tagName) || (e.hasAttribute('style') && toggle.styleCarries(e));
  }

  // The engine's state rule: on only when every rendered text of the selection has it. Stops at
  // the first text that decides the answer.
  function toggleState(toggle, range) {
    const { first, stop } = stretchOf(range, false);
    const style = styleCache();
    let seen = false;
    for (let node = first; node && node !== stop; node = nextNode(node)) {
      if (node.nodeType !== 3 || !isRenderedText(node)) continue;
      if (!toggle.has(node.parentNode, style)) return false;
      seen = true;
    }
    return seen;
  }

  // Adds the toggle to every selected text that lacks it.
  function applyToggle(toggle, range) {
    const sel = collect(range, false);
    const style = styleCache();
    const carries = carriesToggle(toggle);
    const lacking = sel.texts.filter((t) => !toggle.has(t.parentNode, style));
    const nested = sel.elements.filter((e) => carries(e) && isWhole(e, sel) && !isBlock(e));
    if (lacking.length === 0) return;
    const wrappers = new Set(wrapTexts(lacking, sel, () => document.createElement(toggle.tag)));
    // Formatting of the same kind inside a new wrapper only repeats it (or, for a span that turns
    // it off, would win over it).
    for (const e of nested) if (insideAny(e, wrappers)) toggle.strip(e);
  }

  // Text that cannot be edited loses the formatting of the editable elements around it: adds
  // those that carry it to stripped.
  function strippedAroundLocked(sel, carries, stripped) {
    for (const text of sel.locked) {
      const locked = text.parentNode.closest('[contenteditable="false"]');
      for (let e = locked.parentNode; e && e.nodeType === 1 && !isBlock(e) && !isInsideLocked(e); e = e.parentNode)
        if (carries(e)) stripped.add(e);
    }
  }

  // Takes the toggle away from the whole selection: formatting elements reaching across the edges
  // are split, those inside removed, and text that still inherits it from its block (a heading's
  // weight) gets a span that turns it off.
  function removeToggle(toggle, firstText, lastText) {
    const carries = carriesToggle(toggle);
    splitAtEdges(firstText, lastText, carries);
    const sel = collect(textRange(firstText, lastText), false);
    const style = styleCache();
    // Whether an element's text would still show the toggle once the inline carriers are gone;
    // carriers from the block up cannot be split away. Setters: other inline elements that set
    // the toggle's value themselves (a styled class).
    const after = new Map();
    const setters = new Set();
    function remains(element) {
      let result = after.get(element);
      if (result !== undefined) return result;
      const parent = element.parentNode;
      if (isBlock(element) || !parent || parent.nodeType !== 1) {
        result = toggle.has(element, style);
      } else if (carries(element)) {
        result = remains(parent);
      } else if (toggle.value(style(element)) !== toggle.value(style(parent))) {
        setters.add(element);
        result = toggle.has(element, style);
      } else {
        result = remains(parent);
      }
      after.set(element, result);
      return result;
    }
    const stripped = new Set();
    const neutralise = [];
    for (const text of sel.texts) {
      for (let e = text.parentNode; e && e.nodeType === 1 && !isBlock(e); e = e.parentNode)
        if (carries(e)) stripped.add(e);
      if (toggle.neutral && remains(text.parentNode)) neutralise.push(text);
    }
    strippedAroundLocked(sel, carries, stripped);
    for (const e of stripped) toggle.strip(e);
    if (neutralise.length) {
      wrapTexts(neutralise, sel, () => {
        const span = document.createElement('span');
        span.setAttribute('style', toggle.neutral);
        return span;
      }, (p) => !setters.has(p));
    }
  }

  function runToggle(name, range) {
    const toggle = TOGGLES[name];
    const sel = collect(range, true);
    const { firstText, lastText } = sel;
    if (!firstText) return null;
    const on = toggle.byStart ? sel.shown.length > 0 && toggle.has(sel.shown[0].parentNode, styleCache())
      : toggleState(toggle, range);
    // Taking away weight or slant leaves it off everywhere (a span turns off what the block gives),
    // unless text it could not edit keeps it: the state need not walk the selection again. A line
    // a link or the block draws stays, and text in a control may not take what is added.
    const states = on && toggle.neutral && !sel.locked.length ? { [name]: false } : {};
    // Added to every text, it is what the selection shows, unless a control draws its own text
    // (a button keeps its weight, slant and lines): then the state is read again, which walks the
    // whole selection.
    if (!on && !sel.locked.length && !sel.shown.some((t) => t.parentNode.closest('button'))) states[name] = true;
    if (on) {
      removeToggle(toggle, firstText, lastText);
    } else {
      // Raised and lowered text exclude each other.
      const other = toggle.other ? TOGGLES[toggle.other] : null;
      const style = styleCache();
      if (other && sel.texts.some((t) => other.has(t.parentNode, style))) removeToggle(other, firstText, lastText);
      if (other && !sel.locked.length) states[toggle.other] = false;
      applyToggle(toggle, textRange(firstText, lastText));
    }
    return { range: selectionAfter(firstText, lastText), states };
  }

  // What the value commands and remove format (FormatValues.js) take from here.
  zf.inline = { collect, isWhole, isBlock, wrapTexts, insideAny, selectionAfter, splitAtEdges, textRange, unwrap,
    dropIfBare, strippedAroundLocked };
  for (const name of Object.keys(TOGGLES)) {
    zf.commands[name] = (range) => runToggle(name, range);
    zf.states[name] = (range) => toggleState(TOGGLES[name], range);
  }
})(__zoAgent);
