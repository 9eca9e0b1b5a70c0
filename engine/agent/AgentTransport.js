// The agent's transport: the page-side objects that the C++ side holds as handles, the selection
// helpers every part uses, and the table of operations that the C++ side calls by name. The
// other parts add their operations to the table; the reports part installs the agent.
(function (agent) {
  'use strict';
  // Elements that the user selects as one object rather than as text.
  const CONTROL_TAGS = new Set(['IMG', 'TABLE', 'HR', 'INPUT', 'BUTTON', 'SELECT', 'TEXTAREA',
    'OBJECT', 'EMBED', 'IFRAME', 'VIDEO', 'AUDIO', 'CANVAS']);
  const world = Math.random().toString(36).slice(2, 10);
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

  // Writing the document. A navigation that starts in the page (a form submitted, a link
  // followed, a refresh) aborts the document's parser even though the layer refuses it, and the
  // engine then ignores document.open and document.write for the rest of the document's life.
  // Writes then go through a parser of the agent's own: the text written since the document was
  // last opened is parsed whole and takes the place of the document's content, so a later write
  // still lands and one into an open stream still continues it.
  const writer = (() => {
    let text = '';      // written since the document was last opened
    let open = false;   // a write opened the document and no close has ended it yet
    let own = false;    // the engine no longer parses what is written
    function replaceContent() {
      const parsed = new DOMParser().parseFromString(text, 'text/html');
      while (document.firstChild) document.removeChild(document.firstChild);
      for (const node of Array.from(parsed.childNodes)) document.appendChild(document.importNode(node, true));
    }
    return {
      write(more) {
        more = String(more);
        if (!own) {
          // A document that is not being parsed is opened first; the engine's open is silent
          // when it is ignored, and only the document's state tells.
          if (document.readyState !== 'loading' && !open) document.open();
          if (document.readyState === 'loading') {
            document.write(more);
            text = open ? text + more : more;
            open = true;
            return;
          }
          own = true;
        }
        text = open ? text + more : more;
        open = true;
        replaceContent();
      },
      close() {
        if (!own) document.close();
        text = '';
        open = false;
      },
    };
  })();

  const journal = agent.createJournal();
  const notify = () => agent.reports.notify();

  const ops = {
    designMode: () => (document.designMode === 'on' ? 'On' : 'Off'),
    setDesignMode: (v) => { document.designMode = String(v).toLowerCase() === 'on' ? 'on' : 'off'; notify(); },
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
      journal.edit('insertHTML', () => agent.edit.insertMarkup(() => {
        if (!document.execCommand('insertHTML', false, html)) {
          range.deleteContents();
          const fragment = range.createContextualFragment(html);
          const last = fragment.lastChild;
          range.insertNode(fragment);
          if (last) { range.setStartAfter(last); range.collapse(true); selectRange(range); }
        }
      }));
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
    outerText: (key) => get(key).outerText,
    innerText: (key) => get(key).innerText,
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
    close: () => { writer.close(); },
    clear: () => {},
    write: (text) => {
      // Writing a document is loading, not an edit: nothing of it goes into the history.
      journal.stop();
      writer.write(text);
      agent.reports.install();
      agent.reports.onParsed();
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
    // The copy of the document that a fresh page is brought back to (after a renderer's end or a
    // cancelled load), with the state the page needs to match it.
    recoveryCopy: () => ({ html: ops.serialize().html, design: document.designMode === 'on',
                           version: String(journal.version()) }),
  };

  // The last call the C++ side made, and its answer until the next call.
  let lastCall = { id: -1, answer: null };

  agent.journal = journal;
  agent.transport = { put, get, element, currentRange, selectRange, selectionType, ops };
  window.__zo = {
    install: () => agent.reports.install(),
    ops,
    modules: agent,
    call(op, args, released, id) {
      lastCall = { id, answer: null };
      for (const key of released) handles.delete(key);
      const fn = ops[op];
      let answer;
      if (!fn) {
        answer = { ok: false, error: 'Unknown engine operation ' + op };
      } else {
        try {
          const value = fn.apply(null, args);
          answer = { ok: true, value: value === undefined ? null : value };
        } catch (e) {
          answer = { ok: false, error: String(e && e.message ? e.message : e) };
        }
      }
      // Every answer tells the document's state as the call left it, with the number of the
      // last report sent before it, so that the C++ side needs no call of its own to learn it.
      answer.state = { version: journal.version(), modified: journal.modified(), undo: journal.canUndo(),
                       redo: journal.canRedo(), report: agent.reports ? agent.reports.number() : 0 };
      return (lastCall.answer = answer);
    },
    // The answer of call id when it was the last one to run; "unknown" when it never ran. The
    // C++ side asks when an answer is late: the engine has been seen to lose a call right after
    // a load, and a call that never ran may be sent again.
    answer(id) {
      if (lastCall.id !== id) return { unknown: true };
      return lastCall.answer ? { answer: lastCall.answer } : { running: true };
    },
  };
})(__zoAgent);
