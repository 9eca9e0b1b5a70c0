// The document's undo history, kept by the engine layer's agent: every edit is the list of DOM
// mutations it made, reverted in reverse order on Undo and replayed on Redo.
(function (agent) {
  'use strict';
  // The engine keeps its own history as well, but it knows nothing of the formatting the agent does
  // by itself; mixing the two would revert the wrong edit. So every edit, the engine's and the
  // agent's, is recorded here and the engine's own Undo is never used.
  // The history's bounds: its entries, the changes they recorded, and the bytes those changes
  // hold on to as recordBytes estimates them (old texts and attribute values, the content of
  // removed nodes). Each recorded change holds on to the nodes it touched (a select-all edit of
  // ten megabytes makes about 600000 changes); a history of large edits is bounded by what it
  // holds, not by how many edits it has. The oldest entries go first; the newest always stays.
  const DEFAULT_LIMITS = { entries: 100, records: 2000000, bytes: 128 * 1024 * 1024 };
  // What one recorded change or node costs beside its text: the record, its lists, the node.
  const RECORD_BYTES = 100;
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

  // The bytes the records hold on to beyond the live document, estimated: strings count two bytes
  // a character; a removed element counts its text and its elements. A node that is in the
  // document again (moved: the blocks a list takes in) holds nothing beyond it and is not walked.
  // Costs no more than the edit that made the records.
  function nodeBytes(node) {
    if (node.isConnected) return RECORD_BYTES;
    if (node.nodeType !== 1) return RECORD_BYTES + 2 * (node.nodeValue ? node.nodeValue.length : 0);
    return 2 * node.textContent.length + RECORD_BYTES * (1 + node.getElementsByTagName('*').length);
  }
  // Every property of a record is a call into the engine, and a select-all edit has hundreds of
  // thousands of records: each is read once, and the removed nodes by index.
  function recordBytes(r) {
    if (r.type !== 'childList') {
      const old = r.oldValue;
      return RECORD_BYTES + (old ? 2 * old.length : 0);
    }
    const removed = r.removedNodes;
    let bytes = RECORD_BYTES;
    for (let i = 0, n = removed.length; i < n; ++i) bytes += nodeBytes(removed[i]);
    return bytes;
  }
  // Appends the records to the entry's. A text change right after another change of the same
  // text node adds nothing that reverting needs: reverting sets the older one's old text, and
  // replaying reads the newest text while reverting. Typing into one text node so keeps one
  // record, not one copy of the node's text for every key.
  function append(entry, records) {
    const list = entry.records;
    let last = list.length > 0 ? list[list.length - 1] : null;
    let lastText = !!last && last.type === 'characterData';
    for (const r of records) {
      const text = r.type === 'characterData';
      if (text && lastText && last.target === r.target) continue;
      list.push(r);
      entry.bytes += recordBytes(r);
      last = r;
      lastText = text;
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
  // Removing an attribute loses its place among the element's attributes, and setting it again
  // appends it. While a pass of the agent's own runs, the place of every attribute it removes is
  // noted (element -> [{ ns, name, value, index }] in order), so that reverting the pass puts each
  // back where it was and the markup reads exactly as before. The engine's own commands remove
  // attributes out of sight: theirs go back last. Returns what ends the noting.
  function noteRemovals(places) {
    const element = Element.prototype, map = NamedNodeMap.prototype;
    const replaced = [[element, 'removeAttribute'], [element, 'removeAttributeNS'],
                      [element, 'removeAttributeNode'], [element, 'toggleAttribute'],
                      [map, 'removeNamedItem'], [map, 'removeNamedItemNS']]
      .map(([owner, name]) => [owner, name, owner[name]]);
    const base = {};
    for (const [, name, fn] of replaced) base[name] = fn;
    function note(attr) {
      const owner = attr && attr.ownerElement;
      if (!owner) return;
      let list = places.get(owner);
      if (!list) places.set(owner, (list = []));
      list.push({ ns: attr.namespaceURI, name: attr.localName, value: attr.value,
                  index: Array.prototype.indexOf.call(owner.attributes, attr) });
    }
    // Each remover notes the attribute it is about to take away (found from its arguments).
    const find = {
      removeAttribute: (self, name) => self.getAttributeNode(name),
      removeAttributeNS: (self, ns, name) => self.getAttributeNodeNS(ns, name),
      removeAttributeNode: (self, attr) => (attr && attr.ownerElement === self ? attr : null),
      toggleAttribute: (self, name, force) => (force ? null : self.getAttributeNode(name)),
      removeNamedItem: (self, name) => self.getNamedItem(name),
      removeNamedItemNS: (self, ns, name) => self.getNamedItemNS(ns, name),
    };
    for (const [owner, name] of replaced) {
      owner[name] = function (...args) {
        note(find[name](this, ...args));
        return base[name].apply(this, args);
      };
    }
    return () => { for (const [owner, name, fn] of replaced) owner[name] = fn; };
  }
  // The noted place of the attribute a record removed, the latest not yet used by this revert.
  function placeOf(places, used, record) {
    const list = places && places.get(record.target);
    if (!list) return null;
    for (let i = list.length - 1; i >= 0; --i) {
      const p = list[i];
      if (!used.has(p) && p.name === record.attributeName && p.ns === record.attributeNamespace &&
          p.value === record.oldValue) {
        used.add(p);
        return p;
      }
    }
    return null;
  }
  // Sets a removed attribute again at its old place: the attributes from there on step aside.
  function putBack(record, index) {
    const target = record.target;
    const later = Array.prototype.slice.call(target.attributes, index);
    for (const a of later) target.removeAttributeNode(a);
    setValue(record, record.oldValue);
    for (const a of later) target.setAttributeNodeNS(a);
  }
  // The attribute changes of an edit that leave the attribute as it was (the engine takes one
  // away and sets it again): reverting them would set it again at the end of the element's
  // attributes, and the markup would read differently. Their indices are left alone both ways.
  function unchangedAttributes(records) {
    const first = new Map();
    const unchanged = new Set();
    for (let i = 0; i < records.length; ++i) {
      const r = records[i];
      if (r.type !== 'attributes') continue;
      let byName = first.get(r.target);
      if (!byName) first.set(r.target, (byName = new Map()));
      const key = r.attributeNamespace + ' ' + r.attributeName;
      if (!byName.has(key)) byName.set(key, []);
      byName.get(key).push(i);
    }
    for (const byName of first.values()) {
      for (const indices of byName.values()) {
        const r = records[indices[0]];
        if (indices.length > 1 && currentValue(r) === r.oldValue) for (const i of indices) unchanged.add(i);
      }
    }
    return unchanged;
  }
  // The engine takes attributes away out of sight, and an attribute set again goes last: the
  // order of the attributes of the elements an edit may change is noted before it (the selection's
  // elements and their ancestors, up to ORDER_LIMIT of them; a larger selection is formatted by the
  // agent, which notes its own removals) and after it, and put back on undo and redo.
  const ORDER_LIMIT = 5000;
  const attributeKey = (a) => a.namespaceURI + ' ' + a.localName;
  function attributeOrder(points) {
    if (!points) return null;
    const order = new Map();
    const note = (e) => { if (e.attributes.length > 1) order.set(e, Array.from(e.attributes, attributeKey)); };
    for (let e = points.sc.nodeType === 1 ? points.sc : points.sc.parentElement; e; e = e.parentElement) note(e);
    for (let e = points.ec.nodeType === 1 ? points.ec : points.ec.parentElement; e; e = e.parentElement) note(e);
    const range = document.createRange();
    try {
      range.setStart(points.sc, points.so);
      range.setEnd(points.ec, points.eo);
    } catch (e) {
      return order;
    }
    // The walk starts at the selection's first node and ends past its end: a selection in a long
    // document costs no more than its own elements.
    const walker = document.createTreeWalker(range.commonAncestorContainer, NodeFilter.SHOW_ELEMENT);
    const first = points.sc.nodeType === 1 ? (points.sc.childNodes[points.so] || points.sc) : points.sc;
    walker.currentNode = first;
    let count = 0;
    for (let e = first.nodeType === 1 ? first : walker.nextNode(); e; e = walker.nextNode()) {
      if (range.comparePoint(e, 0) > 0) break;
      if (++count > ORDER_LIMIT) return null;
      note(e);
    }
    return order;
  }
  function orderOfTargets(records) {
    const order = new Map();
    for (const r of records)
      if (r.type === 'attributes' && !order.has(r.target) && r.target.attributes.length > 1)
        order.set(r.target, Array.from(r.target.attributes, attributeKey));
    return order;
  }
  function putInOrder(records, order) {
    if (!order) return;
    const done = new Set();
    for (const r of records) {
      const element = r.target;
      if (r.type !== 'attributes' || done.has(element) || !order.has(element)) continue;
      done.add(element);
      const current = Array.from(element.attributes);
      const wanted = [];
      for (const key of order.get(element)) {
        const a = current.find((c) => attributeKey(c) === key);
        if (a) wanted.push(a);
      }
      for (const a of current) if (!wanted.includes(a)) wanted.push(a);
      if (wanted.every((a, i) => a === current[i])) continue;
      for (const a of current) element.removeAttributeNode(a);
      for (const a of wanted) element.setAttributeNodeNS(a);
    }
  }
  function revert(edit) {
    const records = edit.records;
    const used = new Set();
    if (!edit.unchanged) edit.unchanged = unchangedAttributes(records);
    if (edit.orderBefore && !edit.orderAfter) edit.orderAfter = orderOfTargets(records);
    // The value after each change is read while reverting, when the state right after that change
    // is at hand again.
    for (let i = records.length - 1; i >= 0; --i) {
      const r = records[i];
      if (r.type === 'childList') {
        removeAll(r.target, Array.from(r.addedNodes).reverse());
        insertAt(r.target, r.removedNodes, r.previousSibling, r.nextSibling);
      } else if (edit.unchanged.has(i)) {
        continue;
      } else {
        edit.values[i] = currentValue(r);
        const place = r.type === 'attributes' && edit.values[i] === null && r.oldValue !== null
          ? placeOf(edit.places, used, r) : null;
        if (place) putBack(r, place.index); else setValue(r, r.oldValue);
      }
    }
    putInOrder(records, edit.orderBefore);
  }
  function replay(edit) {
    const records = edit.records;
    for (let i = 0; i < records.length; ++i) {
      const r = records[i];
      if (r.type === 'childList') {
        removeAll(r.target, r.removedNodes);
        insertAt(r.target, r.addedNodes, r.previousSibling, r.nextSibling);
      } else if (!edit.unchanged || !edit.unchanged.has(i)) {
        setValue(r, edit.values[i]);
      }
    }
    putInOrder(records, edit.orderAfter);
  }

  // A failed pass whose changes could not all be reverted: the document is as the attempt left it.
  class UnrestoredError extends Error {
    constructor(error, failure) {
      super('The document could not be restored after a failed edit (' + messageOf(error) +
            '): ' + messageOf(failure));
      this.name = 'UnrestoredError';
    }
  }
  function messageOf(error) {
    return String(error && error.message ? error.message : error);
  }

  function createJournal() {
    const undoStack = [];
    const redoStack = [];
    const limits = Object.assign({}, DEFAULT_LIMITS);
    let observer = null;
    let agentEdit = false;
    // The records an edit of the agent has so far, taken from the observer before a checked pass,
    // and the places of the attributes its passes removed.
    let kept = null;
    let keptPlaces = null;
    let pendingBefore = null;
    let pendingOrder = null;
    // Counts every change of the document the history saw, so that answers about it can be kept.
    let version = 0;
    // Counts the changes that may have moved an element or changed an attribute: all but text
    // changed inside text nodes. What depends on the elements alone (the command states) holds
    // while it stays.
    let shape = 0;
    // Every entry has a number; the document is as it was saved while the entry on top of the
    // history is the one that was on top then (0: none). A change that cannot be undone makes the
    // saved state unreachable (-1) until the next save.
    let nextEntry = 1;
    let savedEntry = 0;
    // The entry below the oldest one kept: the history's floor once old entries are dropped.
    let baseEntry = 0;
    const topEntry = () => (undoStack.length > 0 ? undoStack[undoStack.length - 1].id : baseEntry);

    // Changes nobody made as an edit (a script setting content, a document being written) cannot
    // be placed in the history; the edits recorded before them could no longer be reverted
    // exactly, so the history starts again.
    function forget(clean) {
      ++version;
      ++shape;
      undoStack.length = 0;
      redoStack.length = 0;
      baseEntry = 0;
      savedEntry = clean ? 0 : -1;
    }
    function takeStray() {
      if (observer && observer.takeRecords().length > 0) forget(false);
    }
    function push(kind, records, before, after, places, orderBefore) {
      if (records.length === 0) return;
      ++version;
      for (const r of records) {
        if (r.type !== 'characterData') { ++shape; break; }
      }
      redoStack.length = 0;
      const top = undoStack[undoStack.length - 1];
      if (top && TYPING.has(kind) && top.kind === kind && top.open && samePoint(top.after, before)) {
        append(top, records);
        top.after = after;
        if (top.orderBefore && orderBefore)
          for (const [e, o] of orderBefore) if (!top.orderBefore.has(e)) top.orderBefore.set(e, o);
      } else {
        if (top) top.open = false;
        const entry = { id: nextEntry++, kind, records: [], bytes: 0, before, after, open: TYPING.has(kind),
                        values: [], places, orderBefore: orderBefore || null, orderAfter: null };
        append(entry, records);
        undoStack.push(entry);
      }
      trim();
    }
    // Drops the oldest entries while the history is over one of its bounds.
    function totals() {
      let records = 0, bytes = 0;
      for (const e of undoStack) { records += e.records.length; bytes += e.bytes; }
      return { entries: undoStack.length, records, bytes };
    }
    function trim() {
      let { records: total, bytes } = totals();
      while (undoStack.length > limits.entries ||
             (undoStack.length > 1 && (total > limits.records || bytes > limits.bytes))) {
        const dropped = undoStack.shift();
        total -= dropped.records.length;
        bytes -= dropped.bytes;
        baseEntry = dropped.id;
      }
    }

    const journal = {
      // Starts recording once the document has been parsed: loading is not an edit.
      start() {
        if (observer) observer.disconnect();
        observer = new MutationObserver(() => forget(false));
        observer.observe(document, OPTIONS);
        forget(true);
      },
      // Stops recording while a document is written over; start() follows.
      stop() {
        if (observer) observer.disconnect();
        observer = null;
        forget(true);
      },
      // Runs an edit of the agent as one entry of the history.
      edit(kind, work) {
        if (!observer || agentEdit) return work();
        takeStray();
        const before = selectionPoints();
        const order = attributeOrder(before);
        agentEdit = true;
        kept = [];
        keptPlaces = null;
        try {
          return work();
        } finally {
          agentEdit = false;
          const taken = observer.takeRecords();
          const records = kept.length > 0 ? kept.concat(taken) : taken;
          const places = keptPlaces;
          kept = null;
          keptPlaces = null;
          push(kind, records, before, selectionPoints(), places, order);
        }
      },
      // Runs a pass that may fail, checked by verify (which throws when the pass left the document
      // wrong). When the pass or the check throws, every change the pass made is reverted from its
      // records, so the document holds the same nodes with the same content as before it, and the
      // error is thrown on; inside an edit, the edit goes on with whatever the caller does instead
      // and the pass leaves nothing in the history. A document that cannot be put back throws
      // UnrestoredError.
      attempt(work, verify) {
        const temporary = !observer;
        const watch = temporary ? new MutationObserver(() => {}) : observer;
        if (temporary) watch.observe(document, OPTIONS);
        else if (agentEdit) for (const r of watch.takeRecords()) kept.push(r);
        else takeStray();
        const places = new Map();
        try {
          let result;
          const stopNoting = noteRemovals(places);
          try {
            result = work();
          } finally {
            stopNoting();
          }
          if (verify) verify(result);
          if (agentEdit && !temporary && places.size > 0) {
            if (!keptPlaces) keptPlaces = places;
            else for (const [e, list] of places) keptPlaces.set(e, (keptPlaces.get(e) || []).concat(list));
          }
          return result;
        } catch (error) {
          try {
            revert({ records: watch.takeRecords(), values: [], places });
          } catch (failure) {
            // The history's records no longer fit the document.
            if (!temporary) { watch.takeRecords(); forget(false); }
            throw new UnrestoredError(error, failure);
          }
          // Taking the pass back is no change of the document.
          watch.takeRecords();
          throw error;
        } finally {
          if (temporary) watch.disconnect();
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
        // Typing that goes on where the open entry left off keeps that entry, whose noted order
        // already covers the caret's elements: no walk per key.
        const top = undoStack[undoStack.length - 1];
        const continued = top && top.open && TYPING.has(e.inputType) && top.kind === e.inputType &&
          samePoint(top.after, pendingBefore);
        pendingOrder = continued ? null : attributeOrder(pendingBefore);
      },
      // Records the user's edit; true when it was text typed into text nodes and nothing else.
      input(e) {
        if (!observer || agentEdit) return false;
        const records = observer.takeRecords();
        const kind = e.inputType || 'edit';
        const shapeBefore = shape;
        push(kind, records, pendingBefore, selectionPoints(), null, pendingOrder);
        pendingBefore = null;
        pendingOrder = null;
        return TYPING.has(kind) && shape === shapeBefore;
      },
      version: () => version,
      shape: () => shape,
      // The bounds of the history (entries, records, bytes), which may be changed; a change
      // applies from the next edit on.
      limits,
      // What the history holds: its entries that can be undone, their records and their bytes.
      size: totals,
      // Whether the document differs from the state it was loaded or last saved in; an undo back
      // to that state counts as unmodified.
      modified: () => savedEntry !== topEntry(),
      // The document as it stands is the saved one (AModified false), or counts as changed until
      // the next save (true). Typing after a save starts an entry of its own, so that one undo
      // goes back to the saved text exactly.
      markSaved(modified) {
        takeStray();
        const top = undoStack[undoStack.length - 1];
        if (top) top.open = false;
        savedEntry = modified ? -1 : topEntry();
      },
      canUndo: () => undoStack.length > 0,
      canRedo: () => redoStack.length > 0,
      undo() {
        if (!observer) return false;
        takeStray();
        const edit = undoStack.pop();
        if (!edit) return false;
        edit.open = false;
        ++version;
        ++shape;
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
        ++shape;
        replay(edit);
        observer.takeRecords();
        restoreSelection(edit.after);
        undoStack.push(edit);
        return true;
      },
    };
    return journal;
  }

  agent.createJournal = createJournal;
  agent.createJournal.UnrestoredError = UnrestoredError;
})(__zoAgent);
