// The paragraph style command (formatBlock) carried out by the engine layer's agent itself: the
// engine's own command moves one paragraph at a time, in time that grows with the square of the
// selection. The paragraphs are those of the block commands (FormatParagraphs.js); each is renamed
// or wrapped once, text nodes never recreated.
(function (agent) {
  'use strict';
  const zf = agent.format;
  const { paragraphsOf, siblings, moveInto, dropTrailingBreak, HOLDERS } = zf.block;
  const { ENDS, nextMeaningful } = zf.paragraphs;
  // The styles the command gives, and the blocks that take a style by changing their kind.
  const STYLES = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'ADDRESS', 'BLOCKQUOTE', 'DIV']);
  const RESTYLED = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'ADDRESS', 'DIV']);

  function tagOf(value) {
    const tag = String(value === undefined || value === null ? '' : value).trim().replace(/^<\s*|\s*>$/g, '').toUpperCase();
    return STYLES.has(tag) ? tag : null;
  }
  // A new element of kind tag in element's place, with its attributes and content.
  function rename(element, tag) {
    if (element.tagName === tag) return element;
    const renamed = document.createElement(tag);
    for (const a of Array.from(element.attributes)) renamed.setAttribute(a.name, a.value);
    element.parentNode.insertBefore(renamed, element);
    if (element.firstChild) moveInto(renamed, siblings(element.firstChild, element.lastChild));
    element.remove();
    return renamed;
  }
  // What a paragraph is when it takes the style: its block (a block that is its paragraph whole),
  // or its run of inline content in a block that holds others.
  function extentOf(unit) {
    if (unit.whole && RESTYLED.has(unit.container.tagName)) return { block: unit.container };
    if (unit.empty) return null;
    if (!HOLDERS.has(unit.container.tagName) && !unit.container.matches('dd,dt,li,td,th'))
      // A line of a paragraph broken by <br>: the engine splits the paragraph there, which this
      // pass leaves to it.
      throw new Error('a paragraph shares its block with others');
    return { run: siblings(unit.first, unit.last), parent: unit.container };
  }
  function formatBlock(range, value) {
    const tag = tagOf(value);
    if (!tag) throw new Error('no paragraph style ' + value);
    const { units, restore } = paragraphsOf(range, null, ENDS.blocks);
    const extents = units.map(extentOf).filter((x) => x);
    if (tag === 'BLOCKQUOTE') {
      // Consecutive paragraphs go into one quotation.
      let quote = null;
      for (const x of extents) {
        const nodes = x.block ? [x.block] : x.run;
        if (!x.block) dropTrailingBreak(nodes);
        if (!quote || nextMeaningful(quote) !== nodes[0]) {
          quote = document.createElement('blockquote');
          nodes[0].parentNode.insertBefore(quote, nodes[0]);
        }
        moveInto(quote, nodes);
      }
      return restore();
    }
    for (const x of extents) {
      if (x.block) { rename(x.block, tag); continue; }
      dropTrailingBreak(x.run);
      const block = document.createElement(tag);
      x.parent.insertBefore(block, x.run[0]);
      moveInto(block, x.run);
    }
    return restore();
  }

  zf.commands.formatblock = (range, value) => formatBlock(range, value);
})(__zoAgent);
