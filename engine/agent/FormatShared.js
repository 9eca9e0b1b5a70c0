// What the two formatting modules share: their namespace among the agent's parts, where they put
// their commands and states for the agent, what they take for a block and for blank text, and
// how the inline commands read their values.
(function (agent) {
  'use strict';
  const MOVE_BATCH = 4096;
  agent.format = {
    commands: {},
    states: {},
    // Elements that start a block of their own. Inline formatting adds the form controls and
    // embedded objects to these; block formatting takes those as part of a paragraph.
    BLOCK_TAGS: ['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'CAPTION', 'CENTER', 'DD',
      'DETAILS', 'DIALOG', 'DIR', 'DIV', 'DL', 'DT', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER',
      'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HGROUP', 'HR', 'HTML', 'LEGEND', 'LI',
      'LISTING', 'MAIN', 'MENU', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'SUMMARY', 'TABLE', 'TBODY',
      'TD', 'TFOOT', 'TH', 'THEAD', 'TR', 'UL', 'XMP', 'PLAINTEXT', 'COLGROUP', 'COL'],
    // Text that white space collapsing leaves empty.
    COLLAPSIBLE: /^[ \t\n\r\f]*$/,
    // Moves the nodes, in order, to the end of target. One call moves a batch of them: the engine
    // then reports their arrival as one change (the undo history keeps one record for it, not one
    // per node) and updates the tree once. The batches keep the argument lists within bounds.
    moveInto(target, nodes) {
      if (nodes.length === 1) target.appendChild(nodes[0]);
      else for (let i = 0; i < nodes.length; i += MOVE_BATCH) target.append(...nodes.slice(i, i + MOVE_BATCH));
    },
    // Moves the nodes, in order, before reference, in batches as moveInto.
    moveBefore(reference, nodes) {
      if (nodes.length === 1) reference.parentNode.insertBefore(nodes[0], reference);
      else for (let i = 0; i < nodes.length; i += MOVE_BATCH) reference.before(...nodes.slice(i, i + MOVE_BATCH));
    },
    // A command's colour as the engine writes it (#rrggbb); null when it is none.
    colourOf(value) {
      const text = String(value === undefined || value === null ? '' : value).trim();
      if (!text || !CSS.supports('color', text)) return null;
      // The canvas spells every colour the way the engine writes it.
      const context = document.createElement('canvas').getContext('2d');
      context.fillStyle = '#000000';
      context.fillStyle = text;
      return context.fillStyle;
    },
    // Legacy font sizes: 1..7, or +n/-n from the default 3.
    fontSizeOf(value) {
      const match = /^\s*([+-]?)(\d+)/.exec(String(value === undefined || value === null ? '' : value));
      if (!match) return null;
      let size = parseInt(match[2], 10);
      if (match[1] === '+') size = 3 + size;
      else if (match[1] === '-') size = 3 - size;
      return String(Math.min(7, Math.max(1, size)));
    },
    // A list of font names, unquoted.
    fontFaceOf(value) {
      const text = String(value === undefined || value === null ? '' : value);
      const names = text.split(',').map((n) => n.trim().replace(/^(["'])(.*)\1$/, '$2').trim()).filter((n) => n);
      return names.length ? names.join(', ') : null;
    },
  };
})(__zoAgent);
