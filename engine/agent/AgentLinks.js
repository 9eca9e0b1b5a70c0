// Links and the format at the caret: the link at the selection read, written and taken out, the
// addresses a document may hold (unsafe ones are neutralised in pasted and inserted markup), and
// the caret's font, colours and block style that every report in design mode carries.
(function (agent) {
  'use strict';
  const journal = agent.journal;
  const { currentRange, selectRange, ops } = agent.transport;

  // ---- addresses -------------------------------------------------------------------------------

  // The schemes a link may name; an address without one is relative. The engine drops tabs and
  // line ends inside an address and blanks around it before it reads the scheme, so the check
  // does too ("java\tscript:" is javascript:).
  const LINK_SCHEMES = new Set(['http', 'https', 'mailto', 'file']);
  // A picture may also be a data: URL (a pasted picture is one).
  const PICTURE_SCHEMES = new Set(['http', 'https', 'file', 'data']);
  function schemeOf(address) {
    // eslint-disable-next-line no-control-regex
    const plain = String(address).replace(/[\t\n\r]/g, '').replace(/^[\u0000-\u0020]+/, '');
    const match = /^([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(plain);
    return match ? match[1].toLowerCase() : '';
  }
  function isSafe(address, schemes) {
    const scheme = schemeOf(address);
    return scheme === '' || schemes.has(scheme);
  }
  // The attributes that hold an address, and the schemes each may name.
  const ADDRESS_ATTRIBUTES = [['href', LINK_SCHEMES], ['xlink:href', LINK_SCHEMES], ['action', LINK_SCHEMES],
    ['formaction', LINK_SCHEMES], ['src', PICTURE_SCHEMES], ['poster', PICTURE_SCHEMES], ['data', LINK_SCHEMES]];
  const ADDRESS_SELECTOR = ADDRESS_ATTRIBUTES.map(([name]) => '[' + name.replace(':', '\\:') + ']').join(',');
  // Takes every unsafe address out of element and what it holds; the text stays.
  function neutralise(element) {
    if (!element || element.nodeType !== 1) return;
    const elements = element.matches(ADDRESS_SELECTOR) ? [element] : [];
    for (const e of element.querySelectorAll(ADDRESS_SELECTOR)) elements.push(e);
    for (const e of elements)
      for (const [name, schemes] of ADDRESS_ATTRIBUTES)
        if (e.hasAttribute(name) && !isSafe(e.getAttribute(name), schemes)) e.removeAttribute(name);
  }
  // The elements an insertion added (its mutation records), neutralised.
  function neutraliseAdded(records) {
    for (const r of records) {
      if (r.type === 'attributes') neutralise(r.target);
      else for (const n of r.addedNodes) if (n.isConnected) neutralise(n);
    }
  }

  // ---- the link at the selection ----------------------------------------------------------------

  function linkAbove(node) {
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    const link = element && element.closest('a[href]');
    return link && document.body && document.body.contains(link) ? link : null;
  }
  // The link the selection lies in, or the one link it holds whole; null for none.
  function linkOf(range) {
    if (!range) return null;
    const start = linkAbove(range.startContainer);
    if (start && (range.collapsed || start.contains(range.endContainer))) return start;
    if (range.collapsed) return null;
    const root = range.commonAncestorContainer;
    const holder = linkAbove(root);
    if (holder) return holder;
    if (root.nodeType !== 1) return null;
    const inside = Array.from(root.querySelectorAll('a[href]')).filter((a) => range.intersectsNode(a));
    return inside.length === 1 ? inside[0] : null;
  }
  function describe(link) {
    return { found: true, href: link.getAttribute('href'), text: link.textContent,
             title: link.getAttribute('title') || '', newWindow: link.getAttribute('target') === '_blank' };
  }
  function setTarget(link, title, newWindow) {
    if (title) link.setAttribute('title', title); else link.removeAttribute('title');
    if (newWindow) {
      link.setAttribute('target', '_blank');
      link.setAttribute('rel', 'noopener noreferrer');
    } else if (link.getAttribute('target') === '_blank') {
      link.removeAttribute('target');
      link.removeAttribute('rel');
    }
  }
  // Gives link its new text, unless it reads so already (its inner formatting then stays).
  function setText(link, text) {
    if (!text || link.textContent === text) return;
    link.textContent = text;
  }
  function newLink(href, text, title, newWindow) {
    const link = document.createElement('a');
    link.setAttribute('href', href);
    link.textContent = text || href;
    setTarget(link, title, newWindow);
    return link;
  }
  // The link's content selected: the selection the editors prefill their dialog from.
  function selectLink(link) {
    const range = document.createRange();
    range.selectNodeContents(link);
    selectRange(range);
  }
  function setLink(href, text, title, newWindow) {
    if (!isSafe(href, LINK_SCHEMES)) throw new Error('The address "' + href + '" names a scheme links may not use');
    const range = currentRange();
    if (!range) return false;
    const existing = linkOf(range);
    return journal.edit('createLink', () => {
      if (existing) {
        existing.setAttribute('href', href);
        setText(existing, text);
        setTarget(existing, title, newWindow);
        selectLink(existing);
        return true;
      }
      if (range.collapsed || (text && text !== range.toString())) {
        // A caret, or a selection whose text the link replaces.
        const link = newLink(href, text || range.toString(), title, newWindow);
        if (!range.collapsed) range.deleteContents();
        range.insertNode(link);
        selectLink(link);
        return true;
      }
      // The selected content becomes the link with its formatting kept.
      agent.edit.command('createlink', () => document.execCommand('createLink', false, href));
      const after = currentRange();
      const root = after && after.commonAncestorContainer;
      const made = new Set();
      const above = after && linkAbove(root);
      if (above) made.add(above);
      if (root && root.nodeType === 1)
        for (const a of root.querySelectorAll('a[href]')) if (after.intersectsNode(a)) made.add(a);
      for (const a of made) if (a.getAttribute('href') === href) setTarget(a, title, newWindow);
      return true;
    });
  }
  // Takes the link at the selection out, or every link the selection touches; their text stays.
  function removeLink() {
    const range = currentRange();
    if (!range) return false;
    const links = new Set();
    const above = linkAbove(range.startContainer);
    if (above) links.add(above);
    const endAbove = linkAbove(range.endContainer);
    if (endAbove) links.add(endAbove);
    const root = range.commonAncestorContainer;
    if (!range.collapsed && root.nodeType === 1)
      for (const a of root.querySelectorAll('a[href]')) if (range.intersectsNode(a)) links.add(a);
    if (links.size === 0) return false;
    // Ends in text stay where they are; an end in a link itself follows its content out.
    const sc = range.startContainer, ec = range.endContainer;
    const first = links.has(sc) ? sc.firstChild : null, last = links.has(ec) ? ec.lastChild : null;
    const points = { sc, so: range.startOffset, ec, eo: range.endOffset };
    // An end in an empty link goes where the link was: a live range follows the removal there.
    const live = range.cloneRange();
    journal.edit('unlink', () => {
      for (const link of links) link.replaceWith(...Array.from(link.childNodes));
      const back = document.createRange();
      if (first) back.setStartBefore(first);
      else if (links.has(sc)) back.setStart(live.startContainer, live.startOffset);
      else back.setStart(points.sc, points.so);
      if (last) back.setEndAfter(last);
      else if (links.has(ec)) back.setEnd(live.endContainer, live.endOffset);
      else back.setEnd(points.ec, points.eo);
      selectRange(back);
    });
    return true;
  }
  // A right click on a link outside the selection selects the link's text, so that the context
  // menu's link actions and the link dialog act on the link clicked.
  function onContextDown(e) {
    const link = linkAbove(e.target);
    if (!link) return;
    const range = currentRange();
    if (range && link.contains(range.startContainer) && link.contains(range.endContainer)) return;
    selectLink(link);
  }

  // ---- the format at the caret --------------------------------------------------------------------

  // An engine colour value ("rgb(r, g, b)", "rgba(...)") as #rrggbb; '' for none or a transparent one.
  function hexColour(value) {
    const match = /^rgba?\(\s*(\d+)[\s,]+(\d+)[\s,]+(\d+)(?:[\s,/]+([\d.]+%?))?\s*\)$/.exec(String(value || '').trim());
    if (!match) return /^#[0-9a-f]{6}$/i.test(value) ? String(value).toLowerCase() : '';
    if (match[4] !== undefined && parseFloat(match[4]) === 0) return '';
    return '#' + [match[1], match[2], match[3]].map((c) => Number(c).toString(16).padStart(2, '0')).join('');
  }
  // The font name, legacy size (1-7, 0 for none), text and background colour and block style of
  // the selection's start, as the engine's own values give them (a style a command left pending at
  // the caret included). Each is a value the engine reads at one point: no walk of the selection.
  function caretFormat() {
    const value = (name) => {
      try { return document.queryCommandValue(name); } catch (e) { return ''; }
    };
    const family = String(value('fontName') || '').split(',')[0].trim().replace(/^(["'])(.*)\1$/, '$2');
    const size = parseInt(value('fontSize'), 10);
    return [family, size >= 1 && size <= 7 ? size : 0, hexColour(value('foreColor')), hexColour(value('backColor')),
            String(value('formatBlock') || '').toLowerCase()];
  }

  Object.assign(ops, {
    caretFormat: () => (document.body && currentRange() ? caretFormat() : null),
    linkAtSelection: () => {
      const range = currentRange();
      if (!range) return null;
      const link = linkOf(range);
      return link ? describe(link) : { found: false, text: range.toString() };
    },
    setLink: (href, text, title, newWindow) => {
      const result = setLink(String(href), String(text || ''), String(title || ''), !!newWindow);
      agent.reports.notify();
      return result;
    },
    removeLink: () => {
      const result = removeLink();
      agent.reports.notify();
      return result;
    },
  });
  agent.links = { neutraliseAdded, caretFormat, onContextDown, isSafe: (address) => isSafe(address, LINK_SCHEMES) };
})(__zoAgent);
