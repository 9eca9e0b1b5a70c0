// The agent's events and reports: what the user does in the page (keys for undo and redo, typing
// into the journal, clicks on pictures, dropped files), the reports of changes through the
// console channel, and the agent's installation.
(function (agent) {
  'use strict';
  const TOKEN = agent.config.token;
  const journal = agent.journal;
  const { selectRange, currentRange, ops } = agent.transport;
  const commandStates = agent.format.commandStates;

  // Timers do not run in a page whose own scripts are off, so every change is reported at once;
  // the C++ side coalesces the reports into one notification per pass of its event loop.
  // In design mode the report carries the command states of the configuration, so the refresh it
  // causes needs no further call to the page: a call made right after a key press waits behind
  // the page's next frame.
  const COMMON_STATES = agent.config.states;
  // Every report has a number, and so has every answer of states: the C++ side receives reports
  // and answers on different channels, and keeps only states at least as new as the newest
  // report it has seen. A report reads "state <number> <content version> <flags> [<states>
  // <format at the caret as JSON>]";
  // the flags are "m" when the document differs from its saved state ("-" otherwise), "s"
  // when the selection moved, "u" and "r" when the history has an edit to undo and one to redo.
  let reportNumber = 0;
  // The states a report of the user's own input last carried, and what they were computed for:
  // the selection's points, the document's shape (the journal's count of changes other than text
  // typed into text nodes) and the design mode. A key press reports twice (its input, then the
  // selection's move), and text typed into a text node moves no element and changes no style, so
  // with the caret still in the same text node, past its first character, the states are those
  // of the last report and need not be asked again. Anything else asks again, and so does every
  // report after an operation of the C++ side (a command may leave a pending style at the caret
  // that no change of the document shows).
  let lastStates = null;
  function pointsOf(range) {
    return { sc: range.startContainer, so: range.startOffset, ec: range.endContainer, eo: range.endOffset };
  }
  function samePoints(a, range) {
    return a.sc === range.startContainer && a.so === range.startOffset &&
      a.ec === range.endContainer && a.eo === range.endOffset;
  }
  function samePlace(a, range) {
    if (samePoints(a, range)) return true;
    // A caret moved within one text node, not to or from the node's start, where the engine
    // takes the style of what comes before.
    return a.collapsed && range.collapsed && a.sc === range.startContainer && a.sc.nodeType === 3 &&
      a.so > 0 && range.startOffset > 0;
  }
  function statesText(reuse) {
    if (document.designMode !== 'on' || !document.body) {
      lastStates = null;
      return '';
    }
    const range = currentRange();
    const shape = journal.shape();
    if (reuse && range && lastStates && lastStates.shape === shape && samePlace(lastStates, range))
      return lastStates.text;
    let text;
    try {
      text = ' ' + commandStates(COMMON_STATES).map((on) => (on ? '1' : '0')).join('') +
        ' ' + JSON.stringify(agent.links.caretFormat());
    } catch (e) {
      lastStates = null;
      return '';
    }
    // A selection that is more than a caret has the states its content gives it, so those asked
    // after an operation also serve the announcement of the selection's move that follows it (over
    // a whole long document, asking costs a walk of all of it). A caret's may carry a style a
    // command left pending, which only asking again shows.
    const keep = !!range && (reuse || !range.collapsed);
    lastStates = keep ? Object.assign(pointsOf(range), { collapsed: range.collapsed, shape, text }) : null;
    return text;
  }
  // The selection a report of typed text already told of as moved, with the document's version
  // then. A report through the console costs the page more than all the rest of a key press, and
  // the engine announces the caret's move after the input: that announcement, finding the
  // selection and the document as reported, needs no report of its own.
  let toldSelection = null;
  // AReuse: the report follows the user's own input or a move of the selection, not an operation.
  function notify(selectionMoved, reuse) {
    ++reportNumber;
    const states = statesText(reuse === true);
    const flags = (journal.modified() ? 'm' : '-') + (selectionMoved === true ? 's' : '-') +
      (journal.canUndo() ? 'u' : '-') + (journal.canRedo() ? 'r' : '-');
    toldSelection = null;
    console.log(TOKEN + 'state ' + reportNumber + ' ' + journal.version() + ' ' + flags + states);
  }
  function alreadyTold() {
    const told = toldSelection;
    toldSelection = null;
    const range = currentRange();
    return !!told && !!range && told.version === journal.version() && samePoints(told, range);
  }

  // What the agent's own handling of the user's input costs inside the page: the milliseconds its
  // handlers of keys, input and selection changes took, and the input events among them. The
  // benchmark reads them (window.__zo.costs) to tell the agent's share of a key press from the
  // engine's.
  const costs = { time: 0, inputs: 0 };
  function timed(handler) {
    return (e) => {
      const start = performance.now();
      try {
        handler(e);
      } finally {
        costs.time += performance.now() - start;
      }
    };
  }
  const onSelectionChange = timed(() => {
    if (!alreadyTold()) notify(true, true);
  });

  // In design mode a click on a picture selects it as an object, as the old engine did.
  function onMouseDown(e) {
    if (document.designMode === 'on' && e.button === 2) agent.links.onContextDown(e);
    if (document.designMode !== 'on' || e.button !== 0) return;
    const t = e.target;
    if (t && t.nodeType === 1 && (t.tagName === 'IMG' || t.tagName === 'HR')) {
      e.preventDefault();
      const range = document.createRange();
      range.selectNode(t);
      selectRange(range);
      notify(true);
    }
  }
  // The engine binds these keys to its own formatting commands, by key code whatever character
  // the layout gives, and only without Shift, Alt or Meta. Its commands take time that grows with
  // the square of the selection: the keys run the command the API runs instead, one edit of the
  // history, with the report that carries its states.
  const FORMAT_KEYS = new Map([[66, 'Bold'], [73, 'Italic'], [85, 'Underline']]);
  function editingAt(target) {
    return document.designMode === 'on' || !!(target && target.isContentEditable);
  }
  // The keyboard's undo and redo go to the agent's history, never to the engine's own.
  const onKeyDown = timed((e) => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || !e.key) return;
    const format = e.ctrlKey && !e.metaKey && !e.shiftKey ? FORMAT_KEYS.get(e.keyCode) : undefined;
    if (format) {
      if (!editingAt(e.target)) return;
      e.preventDefault();
      try {
        agent.format.runCommand(format);
      } finally {
        notify();
      }
      return;
    }
    const key = e.key.toLowerCase();
    const undo = key === 'z' && !e.shiftKey;
    const redo = key === 'y' || (key === 'z' && e.shiftKey);
    if (!undo && !redo) return;
    if (!editingAt(e.target)) return;
    e.preventDefault();
    if (undo) journal.undo(); else journal.redo();
    notify();
  });
  const onBeforeInput = timed((e) => journal.beforeInput(e));
  const onInput = timed((e) => {
    ++costs.inputs;
    // Only text typed may keep the states; any other input (a format of the engine's own key,
    // a paste) asks again.
    // Typed text moved the caret as well: its report says so, and the engine's announcement of
    // the move that follows is not reported again.
    const typed = journal.input(e);
    notify(typed, typed);
    const range = typed ? currentRange() : null;
    if (range) toldSelection = Object.assign(pointsOf(range), { version: journal.version() });
  });
  // Dropped files must not replace the document.
  function onDrop(e) {
    if (e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files.length > 0) e.preventDefault();
  }

  function install() {
    document.removeEventListener('selectionchange', onSelectionChange);
    document.removeEventListener('input', onInput, true);
    document.removeEventListener('beforeinput', onBeforeInput, true);
    document.removeEventListener('keydown', onKeyDown, true);
    document.removeEventListener('mousedown', onMouseDown, true);
    document.removeEventListener('drop', onDrop, true);
    document.removeEventListener('paste', agent.edit.onPaste, true);
    document.removeEventListener('DOMContentLoaded', onParsed);
    document.addEventListener('selectionchange', onSelectionChange);
    document.addEventListener('input', onInput, true);
    document.addEventListener('beforeinput', onBeforeInput, true);
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('mousedown', onMouseDown, true);
    document.addEventListener('drop', onDrop, true);
    document.addEventListener('paste', agent.edit.onPaste, true);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', onParsed);
    else onParsed();
  }

  function onParsed() {
    journal.start();
  }
  // The engine reports the end of a load long after the document's own load event when the page
  // was hidden; the layer ends its wait on this report, once the document is laid out.
  window.addEventListener('load', () => {
    if (document.body) void document.body.offsetHeight;
    console.log(TOKEN + 'loaded ' + location.href);
  });

  // The C++ side's list and the table must name the same operations.
  for (const name of agent.config.operations)
    if (typeof ops[name] !== 'function') throw new Error('The agent lacks the operation ' + name);

  agent.reports = { notify: () => notify(false), number: () => reportNumber, install, onParsed, costs };
  window.__zo.costs = costs;
  install();
})(__zoAgent);
