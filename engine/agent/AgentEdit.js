// The agent's insertions: the clipboard commands run inside the agent's call (so they have taken
// effect when it answers), pasted markup made safe before the engine takes it, and the nesting
// that a reload would undo repaired after every command that inserts or wraps.
(function (agent) {
  'use strict';
  const journal = agent.journal;
  const { currentRange, selectRange, ops } = agent.transport;

  // ---- Nesting ----
  // Markup that the parser reads as other markup: a block inside a paragraph closes the
  // paragraph, a link inside a link closes the outer link, an item inside an item (with no list
  // between) closes the outer item, and so on. Editing can make these; a saved document would
  // come back different. After an insertion the part concerned is read again as a reload would
  // read it.
  const CLOSES_PARAGRAPH = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'CENTER', 'DETAILS',
    'DIALOG', 'DIR', 'DIV', 'DL', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2',
    'H3', 'H4', 'H5', 'H6', 'HEADER', 'HGROUP', 'HR', 'LI', 'DD', 'DT', 'LISTING', 'MAIN', 'MENU',
    'NAV', 'OL', 'P', 'PLAINTEXT', 'PRE', 'SECTION', 'SUMMARY', 'UL', 'XMP']);
  // A paragraph outside one of these is out of the parser's reach ("button scope").
  const PARAGRAPH_SCOPE = new Set(['BUTTON', 'TD', 'TH', 'CAPTION', 'TABLE', 'HTML', 'BODY', 'MARQUEE',
    'OBJECT', 'APPLET', 'TEMPLATE']);
  // An outer link is out of reach behind these (they start a new list of formatting).
  const LINK_SCOPE = new Set(['TD', 'TH', 'CAPTION', 'MARQUEE', 'OBJECT', 'APPLET', 'TEMPLATE', 'BODY']);
  // The elements that end the parser's search for an open item, but for these three.
  const ITEM_SCOPE = new Set(['APPLET', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'BODY', 'BUTTON', 'CAPTION',
    'CENTER', 'DETAILS', 'DIR', 'DL', 'FIELDSET', 'FIGCAPTION', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2',
    'H3', 'H4', 'H5', 'H6', 'HEADER', 'HGROUP', 'LISTING', 'MAIN', 'MARQUEE', 'MENU', 'NAV', 'OBJECT',
    'OL', 'PRE', 'SECTION', 'SELECT', 'SUMMARY', 'TABLE', 'TD', 'TEMPLATE', 'TH', 'TR', 'UL', 'XMP']);
  const HEADING = /^H[1-6]$/;

  function ancestor(element, wanted, scope) {
    for (let e = element.parentElement; e; e = e.parentElement) {
      if (wanted(e.tagName)) return e;
      if (scope.has(e.tagName)) return null;
    }
    return null;
  }
  // The element that the parser would close before ELEMENT's start tag, or null.
  function closedBy(element) {
    const tag = element.tagName;
    if (tag === 'A') return ancestor(element, (t) => t === 'A', LINK_SCOPE);
    if (tag === 'FORM') return ancestor(element, (t) => t === 'FORM', new Set(['BODY', 'TEMPLATE']));
    if (CLOSES_PARAGRAPH.has(tag) || (tag === 'TABLE' && document.compatMode !== 'BackCompat')) {
      const paragraph = ancestor(element, (t) => t === 'P', PARAGRAPH_SCOPE);
      if (paragraph) return paragraph;
    }
    if (HEADING.test(tag) && element.parentElement && HEADING.test(element.parentElement.tagName))
      return element.parentElement;
    if (tag === 'LI') return ancestor(element, (t) => t === 'LI', ITEM_SCOPE);
    if (tag === 'DD' || tag === 'DT') return ancestor(element, (t) => t === 'DD' || t === 'DT', ITEM_SCOPE);
    return null;
  }

  // The selection as characters into ROOT's text, so it can be found again in markup read anew.
  function textOffset(root, node, offset) {
    if (!root.contains(node)) return -1;
    const range = document.createRange();
    range.setStart(root, 0);
    range.setEnd(node, offset);
    return range.toString().length;
  }
  // The point COUNT characters into the text of NODES; where that is the end of one text and the
  // start of the next, a start takes the next (AFTER) and an end the one before.
  function pointAt(nodes, count, after) {
    let last = null;
    for (const top of nodes) {
      const walker = document.createTreeWalker(top, NodeFilter.SHOW_TEXT);
      for (let t = top.nodeType === 3 ? top : walker.nextNode(); t; t = walker.nextNode()) {
        if (count < t.data.length || (count === t.data.length && !after)) return { node: t, offset: count };
        count -= t.data.length;
        last = t;
      }
    }
    return last && count === 0 ? { node: last, offset: last.data.length } : null;
  }

  // A paragraph that holds a block and has attributes of its own (an alignment, a class) becomes a
  // division with them: what its blocks take from it stays theirs. One without attributes gives
  // nothing to its blocks, and is read as a reload reads it.
  function blockHolder(paragraph) {
    const holder = document.createElement('div');
    for (const a of Array.from(paragraph.attributes)) holder.setAttributeNS(a.namespaceURI, a.name, a.value);
    const sel = currentRange();
    const points = sel && [sel.startContainer, sel.startOffset, sel.endContainer, sel.endOffset];
    // The division is in the document before the content moves: the history sees every move.
    paragraph.parentNode.insertBefore(holder, paragraph);
    while (paragraph.firstChild) holder.appendChild(paragraph.firstChild);
    paragraph.remove();
    if (points) {
      const back = document.createRange();
      back.setStart(points[0] === paragraph ? holder : points[0], points[1]);
      back.setEnd(points[2] === paragraph ? holder : points[2], points[3]);
      selectRange(back);
    }
    return [holder];
  }

  // Replaces ELEMENT with its markup as a reload reads it; returns the nodes that took its place.
  function readAgain(element) {
    if (element.tagName === 'P' && element.attributes.length > 0) return blockHolder(element);
    const range = document.createRange();
    range.selectNode(element);
    const fragment = range.createContextualFragment(element.outerHTML);
    // Closing a paragraph early leaves an empty one where its end tag was.
    for (const child of Array.from(fragment.childNodes))
      if (child.nodeName === 'P' && !child.hasChildNodes() && !child.attributes.length) child.remove();
    const nodes = Array.from(fragment.childNodes);
    // The selection's range moves with the change: its points are taken before.
    const live = currentRange();
    const sel = live && { startContainer: live.startContainer, startOffset: live.startOffset,
                          endContainer: live.endContainer, endOffset: live.endOffset, collapsed: live.collapsed };
    const start = sel ? textOffset(element, sel.startContainer, sel.startOffset) : -1;
    const end = sel ? textOffset(element, sel.endContainer, sel.endOffset) : -1;
    element.replaceWith(fragment);
    if (start >= 0 || end >= 0) {
      const collapsed = sel.collapsed;
      const a = start >= 0 ? pointAt(nodes, start, !collapsed) : { node: sel.startContainer, offset: sel.startOffset };
      const b = end >= 0 ? (collapsed ? a : pointAt(nodes, end, false)) : { node: sel.endContainer, offset: sel.endOffset };
      if (a && b && a.node.isConnected && b.node.isConnected) {
        const back = document.createRange();
        back.setStart(a.node, a.offset);
        back.setEnd(b.node, b.offset);
        selectRange(back);
      }
    }
    return nodes;
  }

  // Repairs the nesting among the elements that RECORDS added, and what they sit in.
  function repairNesting(records) {
    const pending = [];
    for (const record of records)
      for (const node of record.addedNodes) if (node.nodeType === 1 && node.isConnected) pending.push(node);
    // Each repair reads a part again as the parser does, which settles it; the bound only keeps
    // a disagreement with the parser from running on.
    let repairs = 0;
    while (pending.length > 0 && repairs < 1000) {
      const top = pending.pop();
      if (!top.isConnected) continue;
      const elements = [top].concat(Array.from(top.getElementsByTagName('*')));
      for (const element of elements) {
        const outer = element.isConnected ? closedBy(element) : null;
        if (!outer) continue;
        ++repairs;
        const nodes = readAgain(outer);
        if (top.isConnected) pending.push(top);
        for (const node of nodes) if (node.nodeType === 1) pending.push(node);
        break;
      }
    }
  }

  // Runs WORK (an insertion at the selection), then repairs the nesting it made. Runs inside an
  // edit of the journal, so the repair is part of the same edit.
  function inserting(work) {
    const body = document.body;
    if (!body) return work();
    const watch = new MutationObserver(() => {});
    watch.observe(body, { childList: true, subtree: true, attributes: true, attributeFilter: ['href', 'src'] });
    let result;
    let records = [];
    try {
      result = work();
    } finally {
      records = watch.takeRecords();
      watch.disconnect();
    }
    // Addresses first: a part the repair reads again is read from the neutralised markup.
    agent.links.neutraliseAdded(records);
    repairNesting(records);
    return result;
  }

  // ---- Pasting ----
  // The engine reads pasted markup in a document of its own to resolve its styles; a font that
  // its style sheet fetches from the network there ends the renderer. Fonts and imported sheets
  // are never part of a paste's result (the engine keeps the styles of the pasted elements, not
  // their sheets), so such a paste is made without them: its sheets' remaining rules are written
  // into the elements they select (later rules over earlier ones, an element's own style over
  // both), and the markup goes in as inserted markup.
  // Such a rule in a style element of the clipboard's markup (a sheet holds no '<').
  const FETCHING_RULE = /<style\b[^>]*>[^<]*@(font-face|import)\b/i;
  function inlineRules(root, rules, own) {
    for (const rule of rules) {
      if (rule.type !== CSSRule.STYLE_RULE) continue;
      let targets;
      try { targets = root.querySelectorAll(rule.selectorText); } catch (e) { continue; }
      for (const target of targets) {
        let kept = own.get(target);
        if (!kept) own.set(target, (kept = new Set(Array.from(target.style))));
        for (const property of Array.from(rule.style)) {
          if (kept.has(property)) continue;
          target.style.setProperty(property, rule.style.getPropertyValue(property),
                                   rule.style.getPropertyPriority(property));
        }
      }
    }
  }
  function safeMarkup(html) {
    const doc = new DOMParser().parseFromString(html, 'text/html');
    const own = new Map();
    for (const style of Array.from(doc.querySelectorAll('style'))) {
      // A sheet that is never adopted loads no font; replaceSync leaves out imports.
      const sheet = new CSSStyleSheet();
      try {
        sheet.replaceSync(style.textContent);
        style.remove();
        inlineRules(doc.body, sheet.cssRules, own);
      } catch (e) {
        style.remove();
      }
    }
    for (const node of Array.from(doc.querySelectorAll('script, link, meta, title, base'))) node.remove();
    const markup = doc.body ? doc.body.innerHTML : '';
    const start = markup.indexOf('<!--StartFragment-->'), end = markup.indexOf('<!--EndFragment-->');
    return start >= 0 && end > start ? markup.slice(start + 20, end) : markup;
  }

  // Markup from office programs: their classes and "mso-" styles mean nothing outside them, their
  // own elements (o:p and the like) and conditional comments show as stray text or space, and a
  // negative first-line indent clips the first letters at the left edge. Their lists are
  // paragraphs that carry "mso-list" with the bullet as text. Cleaned, the markup keeps bold,
  // italic, lists, tables and links.
  const OFFICE_MARKUP = /urn:schemas-microsoft-com:office|class="?Mso|mso-[a-z-]+\s*:/i;
  function cleanOfficeStyle(element) {
    const kept = [];
    for (const property of Array.from(element.style)) {
      const value = element.style.getPropertyValue(property);
      if (property.startsWith('mso-')) continue;
      if ((property === 'text-indent' || property.startsWith('margin')) && /^\s*-/.test(value)) continue;
      kept.push([property, value]);
    }
    element.removeAttribute('style');
    for (const [property, value] of kept) element.style.setProperty(property, value);
    if (!element.getAttribute('style')) element.removeAttribute('style');
  }
  function officeMarkup(html) {
    // Only the fragment that was copied, when the clipboard marks it.
    const start = html.indexOf('<!--StartFragment-->'), end = html.indexOf('<!--EndFragment-->');
    const fragment = start >= 0 && end > start ? html.slice(start + 20, end) : html;
    // The list markers are in conditional comments the parser keeps as text in [if] blocks.
    const source = fragment.replace(/<!\[if !supportLists\]>[\s\S]*?<!\[endif\]>/gi, '')
      .replace(/<!--\[if[\s\S]*?<!\[endif\]-->/gi, '').replace(/<!\[(end)?if[^\]]*\]>/gi, '');
    const doc = new DOMParser().parseFromString(source, 'text/html');
    for (const node of Array.from(doc.querySelectorAll('style, script, link, meta, title, base, xml'))) node.remove();
    const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_COMMENT);
    const comments = [];
    for (let n = walker.nextNode(); n; n = walker.nextNode()) comments.push(n);
    for (const comment of comments) comment.remove();
    // Elements of the office namespaces: o:p holds only a space placeholder; others keep their text.
    for (const element of Array.from(doc.body.querySelectorAll('*')).reverse()) {
      if (!element.tagName.includes(':')) continue;
      if (/^o:p$/i.test(element.tagName) && !element.textContent.trim()) element.remove();
      else element.replaceWith(...Array.from(element.childNodes));
    }
    // The bullet of a list paragraph is a span styled "mso-list: Ignore".
    for (const marker of Array.from(doc.body.querySelectorAll('span[style*="mso-list"]'))) {
      if (/mso-list\s*:\s*ignore/i.test(marker.getAttribute('style'))) marker.remove();
    }
    // Paragraphs of one list become its items.
    let list = null;
    for (const p of Array.from(doc.body.querySelectorAll('p'))) {
      const style = p.getAttribute('style') || '';
      const level = /mso-list\s*:[^;]*level(\d+)/i.exec(style);
      if (!level) { list = null; continue; }
      const previous = p.previousElementSibling;
      if (!list || previous !== list) {
        const numbered = /MsoListNumber|decimal/i.test((p.className || '') + style);
        list = doc.createElement(numbered ? 'ol' : 'ul');
        p.before(list);
      }
      const item = doc.createElement('li');
      while (p.firstChild) item.appendChild(p.firstChild);
      list.appendChild(item);
      p.remove();
    }
    for (const element of Array.from(doc.body.querySelectorAll('*'))) {
      if (element.className && /(^|\s)Mso/.test(element.getAttribute('class') || '')) {
        const rest = (element.getAttribute('class') || '').split(/\s+/).filter((c) => c && !/^Mso/.test(c));
        if (rest.length) element.setAttribute('class', rest.join(' ')); else element.removeAttribute('class');
      }
      if (element.hasAttribute('style')) cleanOfficeStyle(element);
      if (element.tagName === 'SPAN') element.removeAttribute('lang');
    }
    // Spans that carry nothing any more.
    for (const span of Array.from(doc.body.querySelectorAll('span')).reverse()) {
      if (span.attributes.length === 0) span.replaceWith(...Array.from(span.childNodes));
    }
    return doc.body.innerHTML;
  }

  // True while the engine's paste runs on behalf of the agent.
  let pasting = false;
  // The markup that goes in instead of the engine's paste.
  let replacement = null;
  // The engine's own paste of the clipboard, as one edit of the history.
  function paste() {
    return journal.edit('insertFromPaste', () => inserting(() => {
      pasting = true;
      replacement = null;
      try {
        const done = document.execCommand('paste');
        return replacement === null ? done : document.execCommand('insertHTML', false, replacement);
      } finally {
        pasting = false;
        replacement = null;
      }
    }));
  }
  function editable(node) {
    if (document.designMode === 'on') return true;
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    return !!element && element.isContentEditable;
  }
  // Every paste of the user (keys, a menu) runs as the agent's own. The agent's paste sees the
  // clipboard's markup before the engine takes it.
  function onPaste(e) {
    if (!pasting) {
      if (!editable(e.target)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      paste();
      agent.reports.notify();
      return;
    }
    const data = e.clipboardData;
    const html = data ? data.getData('text/html') : '';
    if (html && OFFICE_MARKUP.test(html)) {
      e.preventDefault();
      replacement = officeMarkup(html);
    } else if (html && FETCHING_RULE.test(html)) {
      e.preventDefault();
      // The engine takes no command while its paste event runs: the markup goes in after it.
      replacement = safeMarkup(html);
    }
  }

  Object.assign(ops, {
    // Copy, cut or paste, carried out before the answer. For copy and cut the answer says whether
    // the engine puts something on the clipboard (which reaches it by a way of its own).
    clipboardCommand: (name) => {
      const command = String(name).toLowerCase();
      let result = false;
      if (command === 'paste') {
        result = paste();
      } else if (command === 'copy' || command === 'cut') {
        const range = currentRange();
        if (!range || range.collapsed) return false;
        if (command === 'cut') {
          if (!editable(range.commonAncestorContainer)) return false;
          result = journal.edit('deleteByCut', () => document.execCommand('cut'));
        } else {
          result = document.execCommand('copy');
        }
      }
      agent.reports.notify();
      return result;
    },
  });

  // ---- Content from other programs ----
  // Markup that comes from outside the page (a drop, a paste the C++ side prepared) is made safe
  // as the engine's paste makes its own: office markup cleaned, style sheets written into the
  // elements, and nothing left that could run, load or navigate (scripts, frames, plug-ins, event
  // attributes). Its addresses are checked where every insertion's are (inserting: unsafe link
  // and picture addresses go, data: pictures stay). Page scripts never run anyway; stripped, the
  // document stays inert once saved and opened elsewhere.
  const UNSAFE_ELEMENTS = 'script, noscript, iframe, frame, frameset, object, embed, applet, form, ' +
    'input, button, select, textarea, link, meta, base, title, style, template';
  function foreignMarkup(html) {
    const cleaned = OFFICE_MARKUP.test(html) ? officeMarkup(html) : safeMarkup(html);
    const doc = new DOMParser().parseFromString(cleaned, 'text/html');
    for (const node of Array.from(doc.body.querySelectorAll(UNSAFE_ELEMENTS))) node.remove();
    for (const element of Array.from(doc.body.querySelectorAll('*'))) {
      for (const a of Array.from(element.attributes))
        if (a.name.toLowerCase().startsWith('on')) element.removeAttribute(a.name);
    }
    return doc.body.innerHTML;
  }
  // The caret at the view's point (X, Y), or null where nothing can be edited.
  function caretAt(x, y) {
    const range = document.caretRangeFromPoint(x, y);
    return range && editable(range.startContainer) ? range : null;
  }

  Object.assign(ops, {
    // Puts CONTENT (KIND "html": markup made safe first; "text": text, line ends kept) in at the
    // view's point X, Y (the selection when X is negative), as one edit. False where nothing can
    // be edited or there is nothing to put in.
    insertContent: (kind, content, x, y) => {
      const range = x >= 0 ? caretAt(x, y) : currentRange();
      if (!range || !editable(range.startContainer)) return false;
      const markup = kind === 'html' ? foreignMarkup(String(content)) : String(content);
      if (!markup) return false;
      selectRange(range);
      journal.edit(kind === 'html' ? 'insertFromDrop' : 'insertText', () => inserting(() => {
        if (kind === 'html') document.execCommand('insertHTML', false, markup);
        else document.execCommand('insertText', false, markup);
      }));
      agent.reports.notify();
      return true;
    },
  });

  // The engine's commands that insert or wrap, whose result is repaired.
  const INSERTING = new Set(['createlink', 'inserthtml', 'insertorderedlist', 'insertunorderedlist',
    'indent', 'outdent', 'formatblock', 'insertparagraph', 'insertimage', 'inserthorizontalrule']);
  agent.edit = {
    onPaste,
    // Runs an inserting command (or any other unchanged) inside the command's edit.
    command: (lower, work) => (INSERTING.has(lower) ? inserting(work) : work()),
    insertMarkup: (work) => inserting(work),
  };
})(__zoAgent);
