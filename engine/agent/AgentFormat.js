// The agent's formatting: which commands it carries out by itself (selections of at least
// settings.formatThreshold characters), its own pass checked and, when it fails, taken back in
// favour of the engine's command; and the command states, its own for large selections.
(function (agent) {
  'use strict';
  const TOKEN = agent.config.token;
  const journal = agent.journal;
  const { currentRange, selectRange, ops } = agent.transport;
  const zf = agent.format;
  // The engine's formatting commands take time that grows with the square of the selection; over
  // a selection of at least settings.formatThreshold characters the agent formats by itself (0:
  // always, -1: never).
  const settings = { formatThreshold: 2000 };
  agent.settings = settings;
  window.__zo.settings = settings;
  // Whether the range holds at least formatThreshold characters; stops counting there, so the
  // answer costs no more than that however large the selection is.
  function isLarge(range) {
    const formatThreshold = settings.formatThreshold;
    if (!range || range.collapsed || formatThreshold < 0) return false;
    if (formatThreshold === 0) return true;
    if (range.startContainer === range.endContainer && range.startContainer.nodeType === 3)
      return range.endOffset - range.startOffset >= formatThreshold;
    const start = range.startContainer;
    const walker = document.createTreeWalker(range.commonAncestorContainer, NodeFilter.SHOW_TEXT);
    walker.currentNode = start.nodeType === 3 ? start : (start.childNodes[range.startOffset] || start);
    let count = 0;
    let node = walker.currentNode.nodeType === 3 ? walker.currentNode : walker.nextNode();
    for (; node; node = walker.nextNode()) {
      if (!range.intersectsNode(node)) { if (count > 0) break; continue; }
      count += node.data.length;
      if (count >= formatThreshold) return true;
    }
    return false;
  }
  // Whether the agent's own pass runs on a selection of any size: where the engine's command
  // would move paragraphs out of the blocks that hold them (FormatBlock.js).
  function ownAtAnySize(name, range) {
    const test = zf && zf.ownAtAnySize && zf.ownAtAnySize[name];
    return !!test && !!range && settings.formatThreshold >= 0 && test(range);
  }
  function formatCommand(name) {
    return zf && Object.prototype.hasOwnProperty.call(zf.commands, name) ? zf.commands[name] : null;
  }
  function runCommand(name, value, hasValue) {
    const lower = String(name).toLowerCase();
    if (lower === 'undo') return journal.undo();
    if (lower === 'redo') return journal.redo();
    knownStates = null;
    const result = journal.edit(lower, () => formatOrRun(name, lower, value, hasValue));
    if (knownStates) knownStates.version = journal.version();
    return result;
  }
  function formatOrRun(name, lower, value, hasValue) {
    const own = document.designMode === 'on' ? formatCommand(lower) : null;
    const range = own ? currentRange() : null;
    if (own && (isLarge(range) || ownAtAnySize(lower, range)) && formatOwn(lower, own, range, hasValue ? value : undefined))
      return true;
    // The engine's command can leave nesting that a reload reads differently; the agent's own
    // passes build sound markup.
    return agent.edit.command(lower, () => (hasValue ? document.execCommand(name, false, value)
                                                     : document.execCommand(name)));
  }
  // Formatting changes markup, never text. Dropping blank text nodes (the white space an author
  // left between the blocks and items that a list takes in or gives up) is the one change of the
  // text content it may make: no text a reader sees.
  function isBlank(code) {
    return code === 32 || code === 9 || code === 10 || code === 13 || code === 12;
  }
  function sameText(before, after) {
    if (before === after) return true;
    // Compared without white space, in one walk over both.
    let i = 0, j = 0;
    for (;;) {
      while (i < before.length && isBlank(before.charCodeAt(i))) ++i;
      while (j < after.length && isBlank(after.charCodeAt(j))) ++j;
      if (i === before.length || j === after.length) return i === before.length && j === after.length;
      if (before.charCodeAt(i++) !== after.charCodeAt(j++)) return false;
    }
  }
  // While the document's selection has an end at an offset in the body, the engine counts the
  // body's children before each one taken out of it, to see whether that offset moves: a pass over
  // a whole long document (select all, then a list) then takes time that grows with the square of
  // its length. While the pass runs, a selection of the whole body is held by the root element
  // instead: it covers the same content, so the same blocks stay laid out, and no child of the body
  // moves its ends. Returns a live copy of the range to select again when the pass gives no
  // selection of its own; null when the selection was left as it was.
  function holdWholeSelection(range) {
    const body = document.body, root = document.documentElement;
    if (!body || body.parentNode !== root || range.collapsed) return null;
    const first = edgeSubstance(body, false), last = first && edgeSubstance(body, true);
    if (!last || range.comparePoint(first, 0) !== 0 ||
        range.comparePoint(last, last.nodeType === 3 ? last.length : last.childNodes.length) !== 0) return null;
    const held = range.cloneRange();
    document.getSelection().setBaseAndExtent(root, 0, root, root.childNodes.length);
    return held;
  }
  // The body's first (or last) node with content the reader sees.
  function edgeSubstance(body, last) {
    const { isSubstance } = zf.paragraphs;
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_ALL);
    if (last) while (walker.lastChild());
    let n = last ? walker.currentNode : walker.nextNode();
    for (; n && n !== body; n = last ? walker.previousNode() : walker.nextNode()) if (isSubstance(n)) return n;
    return null;
  }
  // The agent's own pass, checked. When it throws or leaves the document wrong, the journal takes
  // back everything it changed, the selection is put back where it was, and false is returned:
  // the engine's own command runs instead, in the same edit. The console channel reports it.
  function formatOwn(name, own, range, value) {
    const points = { sc: range.startContainer, so: range.startOffset,
                     ec: range.endContainer, eo: range.endOffset };
    const body = document.body;
    const text = body ? body.textContent : '';
    // A command returns the selection it leaves, or that with the states it knows for it.
    let states = null;
    try {
      journal.attempt(() => {
        const held = holdWholeSelection(range);
        const result = own(range, value);
        const after = result && !(result instanceof Range) ? result.range : result;
        states = result && !(result instanceof Range) ? result.states : null;
        if (after) selectRange(after);
        else if (held) selectRange(held);
      }, () => {
        if (document.body !== body) throw new Error('the pass replaced the body');
        if (body && !sameText(text, body.textContent)) throw new Error('the pass changed the text');
      });
    } catch (e) {
      if (e instanceof agent.createJournal.UnrestoredError) throw e;
      const back = document.createRange();
      back.setStart(points.sc, points.so);
      back.setEnd(points.ec, points.eo);
      selectRange(back);
      const message = String(e && e.message ? e.message : e).replace(/\s+/g, ' ');
      console.log(TOKEN + 'fallback ' + name + ' ' + message);
      return false;
    }
    const r = currentRange();
    knownStates = { range: r && { startContainer: r.startContainer, startOffset: r.startOffset,
                                  endContainer: r.endContainer, endOffset: r.endOffset },
                    states, version: -1 };
    return true;
  }
  // The states the agent's last own command left, kept while the document and the selection stay
  // as that command left them: reading them back would walk the whole selection.
  let knownStates = null;
  function sameRange(a, b) {
    return !!a && !!b && a.startContainer === b.startContainer && a.startOffset === b.startOffset &&
      a.endContainer === b.endContainer && a.endOffset === b.endOffset;
  }
  function knownState(name, range) {
    if (!knownStates || !knownStates.states || knownStates.version !== journal.version() ||
        !sameRange(knownStates.range, range)) return undefined;
    return knownStates.states[name];
  }
  // The states of the current selection: the agent's own walks for a large one, the engine's own
  // answers otherwise. The selection is measured once for all of them.
  function commandStates(names) {
    const own = zf.states;
    const range = currentRange();
    const large = isLarge(range);
    return names.map((name) => {
      const lower = String(name).toLowerCase();
      // What the agent's own last command knows holds for a small selection too (its pass runs
      // on some, where the engine's answer can miss what it made); at a caret the engine answers.
      const always = !!zf.ownStatesAlways && zf.ownStatesAlways.has(lower);
      if (Object.prototype.hasOwnProperty.call(own, lower) && (large || always || (range && !range.collapsed))) {
        const known = knownState(lower, range);
        if (known !== undefined) return known;
        if (large || always) return !!range && !!own[lower](range);
      }
      return document.queryCommandState(name);
    });
  }


  Object.assign(ops, {
    execCommand: (name, value, hasValue) => {
      const result = runCommand(name, value, hasValue);
      agent.reports.notify();
      return result;
    },
    queryCommandState: (name) => commandStates([name])[0],
    queryCommandStates: (names) => ({ report: agent.reports.number(), states: commandStates(names) }),
    queryCommandEnabled: (name) => {
      const lower = String(name).toLowerCase();
      if (lower === 'undo') return journal.canUndo();
      if (lower === 'redo') return journal.canRedo();
      return document.queryCommandEnabled(name);
    },
  });
  agent.format.commandStates = commandStates;
  agent.format.runCommand = runCommand;
})(__zoAgent);
