// The inline formatting commands (bold, colours, fonts, ...) carried out by the engine layer's
// agent itself: the engine's own commands grow with the square of the selection.
(function () {
  'use strict';
  const zf = window.__zoFormat || (window.__zoFormat = { commands: {}, states: {} });
  void zf;
})();
