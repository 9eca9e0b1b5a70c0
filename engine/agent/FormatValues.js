// The value commands (colours, font name and size) and remove format carried out by the engine
// layer's agent itself, over the selection walks and writers of FormatInline.js (loaded before).
(function (agent) {
  'use strict';
  const zf = agent.format;
  const { collect, isWhole, isBlock, wrapTexts, insideAny, selectionAfter, splitAtEdges, textRange, unwrap,
    dropIfBare, strippedAroundLocked } = zf.inline;

  // ---- The values --------------------------------------------------------------------------

  // Strips one property from an element: a font attribute and the inline style declaration.
  function propertyStripper(attribute, property) {
    return (e) => {
      if (attribute && e.tagName === 'FONT') e.removeAttribute(attribute);
      e.style.removeProperty(property);
      dropIfBare(e);
    };
  }
  function fontElement(attribute) {
    return (value) => () => {
      const font = document.createElement('font');
      font.setAttribute(attribute, value);
      return font;
    };
  }
  // A value command: how a value is read, which element carries it, and what carries it already
  // (removed inside the selection so that the new value wins). As with the engine, an element that
  // sets the property by its own rules (a link's colour, code's font) keeps it when wholly selected.
  const VALUES = {
    forecolor: {
      parse: zf.colourOf,
      make: fontElement('color'),
      carries: (e) => (e.tagName === 'FONT' && e.hasAttribute('color')) || (e.hasAttribute('style') && e.style.color !== ''),
      strip: propertyStripper('color', 'color'),
    },
    hilitecolor: {
      parse: zf.colourOf,
      make: (value) => () => {
        const span = document.createElement('span');
        span.style.backgroundColor = value;
        return span;
      },
      carries: (e) => e.hasAttribute('style') && e.style.backgroundColor !== '',
      strip: propertyStripper(null, 'background-color'),
    },
    fontname: {
      parse: zf.fontFaceOf,
      make: fontElement('face'),
      carries: (e) => (e.tagName === 'FONT' && e.hasAttribute('face')) || (e.hasAttribute('style') && e.style.fontFamily !== ''),
      strip: propertyStripper('face', 'font-family'),
    },
    fontsize: {
      parse: zf.fontSizeOf,
      make: fontElement('size'),
      carries: (e) => (e.tagName === 'FONT' && e.hasAttribute('size')) || (e.hasAttribute('style') && e.style.fontSize !== ''),
      strip: propertyStripper('size', 'font-size'),
    },
  };

  function runValue(name, range, rawValue) {
    const property = VALUES[name];
    const value = property.parse(rawValue);
    if (value === null) return null;
    const sel = collect(range, true);
    if (!sel.firstText) return null;
    const nested = sel.elements.filter((e) => property.carries(e) && isWhole(e, sel) && !isBlock(e));
    // Writes.
    const wrappers = new Set(wrapTexts(sel.texts, sel, property.make(value)));
    for (const e of nested) if (insideAny(e, wrappers)) property.strip(e);
    return selectionAfter(sel.firstText, sel.lastText);
  }

  // ---- Remove format ----------------------------------------------------------------------------

  // The formatting elements that remove format takes away whole; other inline elements lose their
  // inline style.
  const FORMAT_TAGS = new Set(['ACRONYM', 'B', 'BDO', 'BIG', 'CITE', 'CODE', 'DFN', 'EM', 'FONT', 'I',
    'INS', 'KBD', 'NOBR', 'Q', 'S', 'SAMP', 'SMALL', 'STRIKE', 'STRONG', 'SUB', 'SUP', 'TT', 'U', 'VAR',
    'DEL', 'MARK', 'SPAN']);
  // The style declarations that format text; others (display, margins, floats) stay.
  const FORMAT_PROPERTIES = ['font', 'font-weight', 'font-style', 'font-family', 'font-size', 'font-variant',
    'color', 'background-color', 'text-decoration', 'text-decoration-line', 'text-decoration-color',
    'text-decoration-style', 'vertical-align', 'text-transform', 'letter-spacing', 'word-spacing', 'text-shadow'];
  function carriesFormat(e) {
    return FORMAT_TAGS.has(e.tagName) || (e.hasAttribute('style') && FORMAT_PROPERTIES.some((p) => e.style.getPropertyValue(p)));
  }
  function stripFormat(e) {
    if (FORMAT_TAGS.has(e.tagName) && e.tagName !== 'SPAN') { unwrap(e); return; }
    for (const property of FORMAT_PROPERTIES) e.style.removeProperty(property);
    dropIfBare(e);
  }
  function runRemoveFormat(range) {
    const first = collect(range, true);
    const { firstText, lastText } = first;
    if (!firstText) return null;
    splitAtEdges(firstText, lastText, carriesFormat);
    const sel = collect(textRange(firstText, lastText), false);
    const stripped = new Set();
    for (const text of sel.texts)
      for (let e = text.parentNode; e && e.nodeType === 1 && !isBlock(e); e = e.parentNode)
        if (carriesFormat(e)) stripped.add(e);
    // Formatting of what is not shown (display: none) stays, as with the engine.
    for (const e of sel.elements)
      if (!isBlock(e) && isWhole(e, sel) && carriesFormat(e) && e.getClientRects().length) stripped.add(e);
    strippedAroundLocked(sel, carriesFormat, stripped);
    for (const e of stripped) stripFormat(e);
    return selectionAfter(firstText, lastText);
  }

  for (const name of Object.keys(VALUES)) zf.commands[name] = (range, value) => runValue(name, range, value);
  zf.commands.removeformat = (range) => runRemoveFormat(range);
})(__zoAgent);
