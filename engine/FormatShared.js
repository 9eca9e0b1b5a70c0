// What the two formatting modules share: their namespace on the agent's window, where they put
// their commands and states for the agent, and what they take for a block and for blank text.
(function () {
  'use strict';
  if (window.__zoFormat) return;
  window.__zoFormat = {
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
  };
})();
