// The engine layer's agent inside the page. It runs in the application's isolated world (the
// page's own scripts never run), keeps the objects that C++ holds as handles, answers the
// engine calls and reports selection and content changes through the console channel.
// __zoConfig comes from the C++ side: the report token, the command states a report carries (in
// the C++ command table's order) and the operations the C++ side calls.
(function () {
  'use strict';
  if (window.__zo) { window.__zo.install(); return; }

  const TOKEN = __zoConfig.token;
  // Elements that the user selects as one object rather than as text.
  const CONTROL_TAGS = new Set(['IMG', 'TABLE', 'HR', 'INPUT', 'BUTTON', 'SELECT', 'TEXTAREA',
    'OBJECT', 'EMBED', 'IFRAME', 'VIDEO', 'AUDIO', 'CANVAS']);
  const world = Math.random().toString(36).slice(2, 10);
  const journal = window.__zoCreateJournal();
  const handles = new Map();
  let nextId = 1;

  function put(obj) {
    const key = world + ':' + (nextId++);
    handles.set(key, obj);
    return key;
  }
  function get(key) {
    const obj = handles.get(key);
    if (obj === undefined)
      throw new Error('The object belongs to a document that has been replaced');
    if (obj instanceof Node && !obj.isConnected)
      throw new Error('The element is no longer part of the document');
    return obj;
  }
  function element(node) {
    if (!node || node.nodeType !== 1) return null;
    return { handle: put(node), tag: node.tagName };
  }

  // Timers do not run in a page whose own scripts are off, so every change is reported at once;
  // the C++ side coalesces the reports into one notification per pass of its event loop.
  // In design mode the report carries the command states of the configuration, so the refresh it
  // causes needs no further call to the page: a call made right after a key press waits behind
  // the page's next frame.
  const COMMON_STATES = __zoConfig.states;
  // Every report has a number, and so has every answer of states: the C++ side receives reports
  // and answers on different channels, and keeps only states at least as new as the newest
  // report it has seen.
  let reportNumber = 0;
  function notify() {
    ++reportNumber;
    let states = '';
    if (document.designMode === 'on' && document.body) {
      try {
        states = ' ' + commandStates(COMMON_STATES).map((on) => (on ? '1' : '0')).join('');
      } catch (e) {
        states = '';
      }
    }
    console.log(TOKEN + 'state ' + reportNumber + states);
  }

  function controlOf(range) {
    if (range.startContainer === range.endContainer && range.startContainer.nodeType === 1 &&
        range.endOffset === range.startOffset + 1) {
      const node = range.startContainer.childNodes[range.startOffset];
      if (node && node.nodeType === 1 && CONTROL_TAGS.has(node.tagName)) return node;
    }
    return null;
  }
  function currentRange() {
    const sel = document.getSelection();
    if (sel && sel.rangeCount > 0) return sel.getRangeAt(0);
    return null;
  }
  function selectionType() {
    const range = currentRange();
    if (!range) return 'None';
    if (controlOf(range)) return 'Control';
    return range.collapsed ? 'None' : 'Text';
  }
  function selectRange(range) {
    const sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }
  // Where text goes when the document has no selection at all: the end of the body.
  function fallbackRange() {
    const range = document.createRange();
    const root = document.body || document.documentElement;
    if (root) { range.selectNodeContents(root); range.collapse(false); }
    return range;
  }

  // In design mode a click on a picture selects it as an object, as the old engine did.
  function onMouseDown(e) {
    if (document.designMode !== 'on' || e.button !== 0) return;
    const t = e.target;
    if (t && t.nodeType === 1 && (t.tagName === 'IMG' || t.tagName === 'HR')) {
      e.preventDefault();
      const range = document.createRange();
      range.selectNode(t);
      selectRange(range);
      notify();
    }
  }
  // The keyboard's undo and redo go to the agent's history, never to the engine's own.
  function onKeyDown(e) {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || !e.key) return;
    const key = e.key.toLowerCase();
    const undo = key === 'z' && !e.shiftKey;
    const redo = key === 'y' || (key === 'z' && e.shiftKey);
    if (!undo && !redo) return;
    const target = e.target;
    if (document.designMode !== 'on' && !(target && target.isContentEditable)) return;
    e.preventDefault();
    if (undo) journal.undo(); else journal.redo();
    notify();
  }
  function onBeforeInput(e) { journal.beforeInput(e); }
  function onInput(e) { journal.input(e); notify(); }
  // Dropped files must not replace the document.
  function onDrop(e) {
    if (e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files.length > 0) e.preventDefault();
  }

  // The engine's formatting commands take time that grows with the square of the selection; over
  // a selection of at least settings.formatThreshold characters the agent formats by itself (0:
  // always, -1: never).
  const settings = { formatThreshold: 2000 };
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
  function formatCommand(name) {
    const zf = window.__zoFormat;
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
    if (own && isLarge(range) && formatOwn(lower, own, range, hasValue ? value : undefined)) return true;
    return hasValue ? document.execCommand(name, false, value) : document.execCommand(name);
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
  // The agent's own pass, checked. When it throws or leaves the document wrong, the journal takes
  // back everything it changed, the selection is put back where it was, and false is returned:
  // the engine's own command runs instead, in the same edit. The console channel reports it.
  function formatOwn(name, own, range, value) {
    const points = { sc: range.startContainer, so: range.startOffset,
                     ec: range.endContainer, eo: range.endOffset };
    const body = document.body;
    const text = body ? body.textContent : '';
    window.__zoFormat.known = null;
    try {
      journal.attempt(() => {
        const after = own(range, value);
        if (after) selectRange(after);
      }, () => {
        if (document.body !== body) throw new Error('the pass replaced the body');
        if (body && !sameText(text, body.textContent)) throw new Error('the pass changed the text');
      });
    } catch (e) {
      if (e instanceof window.__zoCreateJournal.UnrestoredError) throw e;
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
                    states: window.__zoFormat.known, version: -1 };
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
    const own = window.__zoFormat.states;
    const range = currentRange();
    const large = isLarge(range);
    return names.map((name) => {
      const lower = String(name).toLowerCase();
      if (large && Object.prototype.hasOwnProperty.call(own, lower)) {
        const known = knownState(lower, range);
        return known !== undefined ? known : !!own[lower](range);
      }
      return document.queryCommandState(name);
    });
  }

  const ops = {
    designMode: () => (document.designMode === 'on' ? 'On' : 'Off'),
    setDesignMode: (v) => { document.designMode = String(v).toLowerCase() === 'on' ? 'on' : 'off'; notify(); },
    execCommand: (name, value, hasValue) => {
      const result = runCommand(name, value, hasValue);
      notify();
      return result;
    },
    queryCommandState: (name) => commandStates([name])[0],
    queryCommandStates: (names) => ({ report: reportNumber, states: commandStates(names) }),
    queryCommandEnabled: (name) => {
      const lower = String(name).toLowerCase();
      if (lower === 'undo') return journal.canUndo();
      if (lower === 'redo') return journal.canRedo();
      return document.queryCommandEnabled(name);
    },
    hasSelection: () => { const r = currentRange(); return !!r && !r.collapsed; },
    selectionType: () => selectionType(),
    selectionClear: () => {
      if (selectionType() === 'None') return;
      journal.edit('delete', () => {
        if (!document.execCommand('delete')) {
          const range = currentRange();
          if (range) range.deleteContents();
        }
      });
      notify();
    },
    selectionEmpty: () => { const sel = document.getSelection(); if (sel && sel.rangeCount) sel.collapseToEnd(); },
    createRange: () => {
      const range = currentRange();
      if (range) {
        const control = controlOf(range);
        if (control) return { kind: 'control', items: [element(control)] };
        return { kind: 'text', handle: put(range.cloneRange()) };
      }
      return { kind: 'text', handle: put(fallbackRange()) };
    },
    rangePaste: (key, html) => {
      const range = get(key);
      selectRange(range);
      // Outside design mode the engine refuses insertHTML, and the range is replaced directly.
      journal.edit('insertHTML', () => {
        if (!document.execCommand('insertHTML', false, html)) {
          range.deleteContents();
          const fragment = range.createContextualFragment(html);
          const last = fragment.lastChild;
          range.insertNode(fragment);
          if (last) { range.setStartAfter(last); range.collapse(true); selectRange(range); }
        }
      });
      notify();
    },
    rangeText: (key) => get(key).toString(),
    rangeHtml: (key) => {
      const box = document.createElement('div');
      box.appendChild(get(key).cloneContents());
      return box.innerHTML;
    },
    rangeSelect: (key) => { selectRange(get(key)); notify(); },
    body: () => element(document.body),
    all: () => ({ handle: put({ all: true }) }),
    tagName: (key) => get(key).tagName,
    outerHTML: (key) => get(key).outerHTML,
    innerHTML: (key) => get(key).innerHTML,
    setInnerHTML: (key, v) => {
      const target = get(key);
      journal.edit('setInnerHTML', () => { target.innerHTML = v; });
      notify();
    },
    outerText: (key) => wholeLayout(() => get(key).outerText),
    innerText: (key) => wholeLayout(() => get(key).innerText),
    getAttribute: (key, name) => { const v = get(key).getAttribute(name); return v === null ? '' : v; },
    lineHeight: (key) => get(key).style.lineHeight,
    setLineHeight: (key, v) => {
      const target = get(key);
      journal.edit('lineHeight', () => { target.style.lineHeight = String(v); });
      notify();
    },
    scrollHeight: (key) => get(key).scrollHeight,
    rows: (key) => ({ handle: put(Array.from(get(key).rows)) }),
    cells: (key) => ({ handle: put(Array.from(get(key).cells)) }),
    cellIndex: (key) => get(key).cellIndex,
    collectionLength: (key) => {
      const c = get(key);
      return c.all ? document.getElementsByTagName('*').length : c.length;
    },
    collectionItem: (key, index) => {
      const c = get(key);
      const items = c.all ? document.getElementsByTagName('*') : c;
      return element(index >= 0 && index < items.length ? items[index] : null);
    },
    collectionTags: (key, name) => {
      const c = get(key);
      const upper = String(name).toUpperCase();
      const items = c.all ? Array.from(document.getElementsByTagName(upper))
                          : Array.from(c).filter((n) => n.tagName === upper);
      return { handle: put(items) };
    },
    charset: () => document.characterSet,
    title: () => document.title,
    close: () => { document.close(); },
    clear: () => {},
    write: (text) => {
      // Writing a document is loading, not an edit: nothing of it goes into the history.
      journal.stop();
      document.write(text);
      install();
      onParsed();
      notify();
    },
    focus: () => { window.focus(); if (document.body && document.designMode !== 'on') document.body.focus(); },
    scrollBy: (x, y) => { window.scrollBy(x, y); },
    scrollTo: (x, y) => { window.scrollTo(x, y); },
    serialize: () => {
      const root = document.documentElement;
      let doctype = '';
      if (document.doctype) doctype = new XMLSerializer().serializeToString(document.doctype) + '\n';
      return { html: root ? doctype + root.outerHTML : '', charset: document.characterSet };
    },
    find: (text, matchCase, backward) => {
      const found = window.find(text, matchCase, backward, true, false, false, false);
      notify();
      return found;
    },
    release: () => {},
  };
  // The C++ side's list and this table must name the same operations.
  for (const name of __zoConfig.operations)
    if (typeof ops[name] !== 'function') throw new Error('The agent lacks the operation ' + name);

  function install() {
    document.removeEventListener('selectionchange', notify);
    document.removeEventListener('input', onInput, true);
    document.removeEventListener('beforeinput', onBeforeInput, true);
    document.removeEventListener('keydown', onKeyDown, true);
    document.removeEventListener('mousedown', onMouseDown, true);
    document.removeEventListener('drop', onDrop, true);
    document.removeEventListener('DOMContentLoaded', onParsed);
    document.addEventListener('selectionchange', notify);
    document.addEventListener('input', onInput, true);
    document.addEventListener('beforeinput', onBeforeInput, true);
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('mousedown', onMouseDown, true);
    document.addEventListener('drop', onDrop, true);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', onParsed);
    else onParsed();
  }

  // A long document is laid out only where it is seen: laying out ten megabytes of text at once
  // takes the engine far longer than parsing it. Blocks off screen keep their last height.
  const LONG_DOCUMENT = 1000;
  let layoutSheet = null;
  function limitLayout() {
    if (layoutSheet || !document.body || document.body.childElementCount < LONG_DOCUMENT) return;
    layoutSheet = new CSSStyleSheet();
    layoutSheet.replaceSync('body > * { content-visibility: auto; contain-intrinsic-size: auto 300px; }');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([layoutSheet]);
  }
  // The rendered text of blocks that were never laid out reads as nothing: for reading it, the
  // whole document is laid out.
  function wholeLayout(read) {
    if (!layoutSheet) return read();
    layoutSheet.disabled = true;
    try { return read(); } finally { layoutSheet.disabled = false; }
  }
  function onParsed() {
    limitLayout();
    journal.start();
  }
  // The engine reports the end of a load long after the document's own load event when the page
  // was hidden; the layer ends its wait on this report, once the document is laid out.
  window.addEventListener('load', () => {
    if (document.body) void document.body.offsetHeight;
    console.log(TOKEN + 'loaded ' + location.href);
  });

  window.__zo = {
    install,
    ops,
    settings,
    call(op, args, released) {
      for (const key of released) handles.delete(key);
      const fn = ops[op];
      if (!fn) return { ok: false, error: 'Unknown engine operation ' + op };
      try {
        const value = fn.apply(null, args);
        return { ok: true, value: value === undefined ? null : value };
      } catch (e) {
        return { ok: false, error: String(e && e.message ? e.message : e) };
      }
    },
  };
  install();
})();
