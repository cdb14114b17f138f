// The details of one window: every field the snapshot carries for it. The fields the page
// knows get a readable form; any other field is shown as it is, so nothing the reader decodes
// stays hidden.

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text != null) e.textContent = text;
  return e;
}

function rectText(r) {
  if (!r) return '-';
  const size = `${r.right - r.left}\u00d7${r.bottom - r.top}`;
  return `${r.left},${r.top} \u2013 ${r.right},${r.bottom}  (${size})`;
}

function chips(names) {
  const list = element('ul', 'chips');
  for (const name of names || []) list.append(element('li', null, name));
  return list;
}

function styleValue(value, names) {
  const box = element('div');
  box.append(element('code', null, value == null ? '-' : '0x' + hex8(value)), chips(names));
  return box;
}

// How a number reads best: atoms and versions as 4 hex digits, sizes and counts in decimal,
// the other fields of the two records (handles, pointers, styles) as 8 hex digits.
const HEX4_KEYS = new Set(['atom', 'name_atom', 'creator_version']);
const DECIMAL_KEYS = new Set(['size', 'border_x', 'border_y', 'cls_extra', 'wnd_extra', 'line',
  'listings', 'depth', 'index', 'count']);
const RECORDS = new Set(['window_info', 'class_info']);

function numberText(path, value) {
  const key = path.slice(path.lastIndexOf('.') + 1);
  if (HEX4_KEYS.has(key) && value >= 0 && value <= 0xffff) return hex4(value);
  if (DECIMAL_KEYS.has(key) || !RECORDS.has(path.split('.')[0])) return String(value);
  return '0x' + hex8(value);
}

// Any JSON value as nodes: objects as nested definition lists, arrays as lists. `path` names
// the value ("class_info.wndproc"); the fields in `marks` are flagged as describing desksnap's
// own process.
function anyValue(value, path, marks) {
  if (value === null || value === undefined) return element('span', 'none', '-');
  if (Array.isArray(value)) {
    if (value.every((v) => v === null || typeof v !== 'object')) {
      return element('code', null, value.map((v) => String(v)).join(' '));
    }
    const list = element('ol', 'plain');
    for (const item of value) addItem(list, anyValue(item, path, marks));
    return list;
  }
  if (typeof value === 'object') {
    const list = element('dl', 'fields nested');
    for (const [key, inner] of Object.entries(value)) {
      const inside = path ? path + '.' + key : key;
      addField(list, key, anyValue(inner, inside, marks), marks && marks.has(inside));
    }
    return list;
  }
  if (typeof value === 'number') return element('code', null, numberText(path || '', value));
  // The pointer-sized fields of a class record come as hex digits: 16 where the value needs them.
  if (RECORDS.has(path.split('.')[0]) && /^[0-9a-f]+$/.test(value)) {
    return element('code', null, '0x' + value);
  }
  if (path.endsWith('.bytes') && /^([0-9a-f]{2})*$/.test(value)) {
    return element('code', null, value.replace(/(..)(?!$)/g, '$1 '));
  }
  return element('span', null, String(value));
}

function addItem(list, child) {
  const item = element('li');
  item.append(child);
  list.append(item);
}

function addField(list, name, value, ofTool) {
  const dt = element('dt', null, name.replace(/_/g, ' '));
  if (ofTool) {
    dt.classList.add('tool');
    dt.title = "describes desksnap's own process, not the window's";
    dt.append(element('span', 'mark', ' \u2020'));
  }
  const dd = element('dd');
  dd.append(value instanceof Node ? value : element('span', null, String(value)));
  list.append(dt, dd);
}

function propertyTable(properties) {
  const table = element('table', 'properties');
  const head = table.createTHead().insertRow();
  for (const name of ['name', 'value', 'kind']) head.append(element('th', null, name));
  const body = table.createTBody();
  for (const property of properties) {
    const row = body.insertRow();
    const name = row.insertCell();
    name.append(element('code', null, property.name));
    // A name given as an atom or a number rather than as text says so.
    if (property.name_kind && property.name_kind !== 'text') {
      name.append(element('span', 'muted', ` (${property.name_kind})`));
    }
    row.insertCell().append(element('code', null, property.value));
    // A value whose line was longer than a report's line holds only its start.
    row.insertCell().textContent = (property.kind == null ? '' : property.kind) +
      (property.cut ? ', cut at the line limit' : '');
  }
  return table;
}

function windowLink(node) {
  const link = element('button', 'link', `${node.className} ${node.handle}`);
  link.type = 'button';
  link.dataset.index = String(node.index);
  return link;
}

// The children as links, the first ones at once and the rest on request: a window can have
// a hundred thousand.
const CHILDREN_AT_FIRST = 100;

function childLinks(kids) {
  const box = element('div');
  const list = element('ul', 'plain');
  const add = (from, to) => {
    for (let i = from; i < to; ++i) addItem(list, windowLink(kids[i]));
  };
  add(0, Math.min(kids.length, CHILDREN_AT_FIRST));
  box.append(list);
  if (kids.length > CHILDREN_AT_FIRST) {
    const more = element('button', 'link', `all ${kids.length.toLocaleString('en')} children`);
    more.type = 'button';
    more.addEventListener('click', () => {
      add(CHILDREN_AT_FIRST, kids.length);
      more.remove();
    });
    box.append(more);
  }
  return box;
}

const SHOWN_FIELDS = new Set(['handle', 'pid', 'tid', 'title', 'class', 'module', 'window_rect',
  'client_rect', 'style', 'ex_style', 'styles', 'ex_styles', 'properties', 'errors',
  'tool_process_fields']);

// Shows the details of a node; a click on a link to another window picks that window.
function showDetails(container, snapshot, node, onPick) {
  const w = snapshot.windowOf(node);
  // A window of the extended report: its Unicode title, and what is on screen.
  const extended = node.fields[F.unicodeTitle] != null;
  const heading = element('h2');
  heading.append(element('span', 'class', node.className + ' '),
    node.title == null ? element('span', 'none', '-') : element('span', 'title', node.title));
  const fields = element('dl', 'fields');
  addField(fields, 'handle', element('code', null, w.handle));
  addField(fields, 'title', node.title == null ? element('span', 'none', '- (none)') :
    element('span', 'title', node.title));
  if (extended && w.title !== node.title) {
    addField(fields, 'ANSI title', w.title == null ? element('span', 'none', '-') :
      element('span', 'title', w.title));
  }
  addField(fields, 'process', (w.pid == null ? '-' : `${w.pid} (0x${hex8(w.pid)})`) +
    (node.processName == null ? '' : ' ' + node.processName));
  addField(fields, 'thread', w.tid == null ? '-' : `${w.tid} (0x${hex8(w.tid)})`);
  const marks = new Set(w.tool_process_fields || []);
  // The plain and common names where they tell more than the name.
  const cls = Object.assign({}, w.class);
  if (cls.plain_name === cls.name) delete cls.plain_name;
  if (cls.common_name == null) delete cls.common_name;
  if (cls.unicode_name == null) delete cls.unicode_name;
  addField(fields, 'class', anyValue(cls, 'class', marks));
  if (node.commonName) addField(fields, 'built-in class', `${node.className} ${node.commonName}`);
  addField(fields, 'module', w.module == null ? element('span', 'none', '-') : w.module);
  addField(fields, 'window rect', rectText(w.window_rect));
  addField(fields, 'client rect', rectText(w.client_rect));
  if (extended) {
    // The extended report says what is on screen.
    addField(fields, 'visible', node.visible ? 'yes' : 'no');
  } else {
    addField(fields, 'visible', node.visible ? 'yes' :
      ((w.style >>> 0) & WS_VISIBLE) ? 'no (an ancestor is hidden)' : 'no (no WS_VISIBLE)');
  }
  const shown = [];
  if (extended && node.state & STATE.minimized) shown.push('minimized');
  if (extended && node.state & STATE.maximized) shown.push('maximized');
  if (extended && !(node.state & STATE.enabled)) shown.push('disabled');
  if (shown.length) addField(fields, 'shown as', shown.join(', '));
  const normal = node.fields[F.normal];
  if (normal) {
    addField(fields, 'restored rect', rectText({ left: normal[0], top: normal[1],
      right: normal[2], bottom: normal[3] }));
  }
  if (node.ownerHandle != null) {
    addField(fields, 'owner', node.owner ? windowLink(node.owner) : node.ownerHandle);
  }
  if (node.owned.length) {
    addField(fields, `owns (${node.owned.length.toLocaleString('en')})`, childLinks(node.owned));
  }
  addField(fields, 'style', styleValue(w.style, w.styles));
  addField(fields, 'extended style', styleValue(w.ex_style, w.ex_styles));
  addField(fields, 'parent', node.parent ? windowLink(node.parent) : 'none (top level)');
  if (node.kids.length) {
    addField(fields, `children (${node.kids.length.toLocaleString('en')})`,
      childLinks(node.kids));
  }
  for (const [key, value] of Object.entries(w)) {
    if (!SHOWN_FIELDS.has(key)) addField(fields, key, anyValue(value, key, marks), marks.has(key));
  }
  const parts = [heading, fields];
  if (marks.size) {
    parts.push(element('p', 'muted note', "\u2020 describes desksnap's own process, not the " +
      "window's: the class record of a system class as desksnap's process sees it, and extra " +
      'bytes that the record leaves untouched.'));
  }
  const properties = w.properties || [];
  parts.push(element('h3', null, `Properties (${properties.length})`));
  parts.push(properties.length ? propertyTable(properties) : element('p', 'muted', 'none'));
  const errors = w.errors || [];
  if (errors.length) {
    parts.push(element('h3', null, `Error reports (${errors.length})`));
    const list = element('ul', 'errors');
    for (const text of errors) addItem(list, element('code', null, text));
    parts.push(list);
  }
  container.replaceChildren(...parts);
  container.onclick = (event) => {
    const link = event.target.closest('button.link[data-index]');
    if (link) onPick(snapshot.nodes[Number(link.dataset.index)]);
  };
}
