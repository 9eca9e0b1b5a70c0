// The document's undo history, kept by the engine layer's agent: every edit is the list of DOM
// mutations it made, reverted in reverse order on Undo and replayed on Redo.
(function () {
  'use strict';
  // The engine keeps its own history as well, but it knows nothing of the formatting the agent does
  // by itself; mixing the two would revert the wrong edit. So every edit, the engine's and the
  // agent's, is recorded here and the engine's own Undo is never used.
  const LIMIT = 100;
  // Each recorded change holds on to the nodes it touched; the oldest edits are dropped once the
  // history holds this many changes (a select-all edit of ten megabytes makes about 600000).
  const RECORD_LIMIT = 2000000;
  const OPTIONS = { childList: true, attributes: true, characterData: true, subtree: true,
                    attributeOldValue: true, characterDataOldValue: true };
  // Typing of one kind continues the previous edit while the caret stays where it left off.
  const TYPING = new Set(['insertText', 'insertCompositionText', 'deleteContentBackward',
                          'deleteContentForward']);

  function selectionPoints() {
    const sel = document.getSelection();
    if (!sel || sel.rangeCount === 0) return null;
    const r = sel.getRangeAt(0);
    return { sc: r.startContainer, so: r.startOffset, ec: r.endContainer, eo: r.endOffset };
  }
  function samePoint(a, b) {
    return !!a && !!b && a.sc === b.sc && a.so === b.so && a.ec === b.ec && a.eo === b.eo;
  }
  function restoreSelection(points) {
    if (!points || !points.sc.isConnected || !points.ec.isConnected) return;
    try {
      const range = document.createRange();
      range.setStart(points.sc, points.so);
      range.setEnd(points.ec, points.eo);
      const sel = document.getSelection();
      sel.removeAllRanges();
      sel.addRange(range);
    } catch (e) {
      // An offset past the end of a node: the selection stays where the DOM left it.
    }
  }

  function insertAt(parent, nodes, previous, next) {
    // Mutations are replayed in order, so the neighbours the record names are in place again.
    let ref = next && next.parentNode === parent ? next
            : previous && previous.parentNode === parent ? previous.nextSibling
            : next === null ? null : parent.firstChild;
    for (const node of nodes) parent.insertBefore(node, ref);
  }
  function removeAll(parent, nodes) {
    for (const node of nodes) if (node.parentNode === parent) parent.removeChild(node);
  }
  function setValue(record, value) {
    const target = record.target;
    if (record.type === 'characterData') { target.data = value; return; }
    if (value === null) target.removeAttributeNS(record.attributeNamespace, record.attributeName);
    else target.setAttributeNS(record.attributeNamespace, record.attributeName, value);
  }
  function currentValue(record) {
    const target = record.target;
    if (record.type === 'characterData') return target.data;
    return target.getAttributeNS(record.attributeNamespace, record.attributeName);
  }
  function revert(edit) {
    const records = edit.records;
    // The value after each change is read while reverting, when the state right after that change
    // is at hand again.
    for (let i = records.length - 1; i >= 0; --i) {
      const r = records[i];
      if (r.type === 'childList') {
        removeAll(r.target, Array.from(r.addedNodes).reverse());
        insertAt(r.target, r.removedNodes, r.previousSibling, r.nextSibling);
      } else {
        edit.values[i] = currentValue(r);
        setValue(r, r.oldValue);
      }
    }
  }
  function replay(edit) {
    const records = edit.records;
    for (let i = 0; i < records.length; ++i) {
      const r = records[i];
      if (r.type === 'childList') {
        removeAll(r.target, r.removedNodes);
        insertAt(r.target, r.addedNodes, r.previousSibling, r.nextSibling);
      } else {
        setValue(r, edit.values[i]);
      }
    }
  }

  function createJournal() {
    const undoStack = [];
    const redoStack = [];
    let observer = null;
    let agentEdit = false;
    let pendingBefore = null;
    // Counts every change of the document the history saw, so that answers about it can be kept.
    let version = 0;

    // Changes nobody made as an edit (a script setting content, a document being written) cannot
    // be placed in the history; the edits recorded before them could no longer be reverted
    // exactly, so the history starts again.
    function forget() {
      ++version;
      undoStack.length = 0;
      redoStack.length = 0;
    }
    function takeStray() {
      if (observer && observer.takeRecords().length > 0) forget();
    }
    function push(kind, records, before, after) {
      if (records.length === 0) return;
      ++version;
      redoStack.length = 0;
      const top = undoStack[undoStack.length - 1];
      if (top && TYPING.has(kind) && top.kind === kind && top.open && samePoint(top.after, before)) {
        for (const r of records) top.records.push(r);
        top.after = after;
        return;
      }
      if (top) top.open = false;
      undoStack.push({ kind, records, before, after, open: TYPING.has(kind), values: [] });
      let total = 0;
      for (const e of undoStack) total += e.records.length;
      while (undoStack.length > LIMIT || (undoStack.length > 1 && total > RECORD_LIMIT))
        total -= undoStack.shift().records.length;
    }

    const journal = {
      // Starts recording once the document has been parsed: loading is not an edit.
      start() {
        if (observer) observer.disconnect();
        observer = new MutationObserver(() => forget());
        observer.observe(document, OPTIONS);
        forget();
      },
      // Stops recording while a document is written over; start() follows.
      stop() {
        if (observer) observer.disconnect();
        observer = null;
        forget();
      },
      // Runs an edit of the agent as one entry of the history.
      edit(kind, work) {
        if (!observer || agentEdit) return work();
        takeStray();
        const before = selectionPoints();
        agentEdit = true;
        try {
          return work();
        } finally {
          agentEdit = false;
          push(kind, observer.takeRecords(), before, selectionPoints());
        }
      },
      // The user's own edits: the engine announces each before and after it changes the document.
      beforeInput(e) {
        if (!observer || agentEdit) return;
        if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
          e.preventDefault();
          if (e.inputType === 'historyUndo') journal.undo(); else journal.redo();
          return;
        }
        takeStray();
        pendingBefore = selectionPoints();
      },
      input(e) {
        if (!observer || agentEdit) return;
        const records = observer.takeRecords();
        push(e.inputType || 'edit', records, pendingBefore, selectionPoints());
        pendingBefore = null;
      },
      version: () => version,
      canUndo: () => undoStack.length > 0,
      canRedo: () => redoStack.length > 0,
      undo() {
        if (!observer) return false;
        takeStray();
        const edit = undoStack.pop();
        if (!edit) return false;
        edit.open = false;
        ++version;
        revert(edit);
        observer.takeRecords();
        restoreSelection(edit.before);
        redoStack.push(edit);
        return true;
      },
      redo() {
        if (!observer) return false;
        takeStray();
        const edit = redoStack.pop();
        if (!edit) return false;
        ++version;
        replay(edit);
        observer.takeRecords();
        restoreSelection(edit.after);
        undoStack.push(edit);
        return true;
      },
    };
    return journal;
  }

  window.__zoCreateJournal = createJournal;
})();
