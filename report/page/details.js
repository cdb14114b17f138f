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
  return `${r.left},${r.top} \u2013 ${r.right},${r.bottom}  (${r.right - r.left}\u00d7${r.bottom - r.top})`;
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

// Any JSON value as nodes: objects as nested definition lists, arrays as lists.
function anyValue(value) {
  if (value === null || value === undefined) return element('span', 'none', '-');
  if (Array.isArray(value)) {
    if (value.every((v) => v === null || typeof v !== 'object')) {
      return element('code', null, value.map((v) => String(v)).join(' '));
    }
    const list = element('ol', 'plain');
    for (const item of value) addItem(list, anyValue(item));
    return list;
  }
  if (typeof value === 'object') {
    const list = element('dl', 'fields nested');
    for (const [key, inner] of Object.entries(value)) addField(list, key, anyValue(inner));
    return list;
  }
  return element('span', null, String(value));
}

function addItem(list, child) {
  const item = element('li');
  item.append(child);
  list.append(item);
}

function addField(list, name, value) {
  list.append(element('dt', null, name.replace(/_/g, ' ')));
  const dd = element('dd');
  dd.append(value instanceof Node ? value : element('span', null, String(value)));
  list.append(dd);
}

function propertyTable(properties) {
  const table = element('table', 'properties');
  const head = table.createTHead().insertRow();
  for (const name of ['name', 'value', 'kind']) head.append(element('th', null, name));
  const body = table.createTBody();
  for (const property of properties) {
    const row = body.insertRow();
    row.insertCell().append(element('code', null, property.name));
    row.insertCell().append(element('code', null, property.value));
    row.insertCell().textContent = property.kind == null ? '' : property.kind;
  }
  return table;
}

// The class with its atom in hex, as the report writes atoms, and whatever else the reader
// says of it.
function classValue(value) {
  const c = Object.assign({}, value);
  if (typeof c.atom === 'number') c.atom = hex4(c.atom);
  return anyValue(c);
}

function windowLink(node, onPick) {
  const link = element('button', 'link', `${className(node.window)} ${node.window.handle}`);
  link.type = 'button';
  link.addEventListener('click', () => onPick(node));
  return link;
}

const SHOWN_FIELDS = new Set(['handle', 'pid', 'tid', 'title', 'class', 'module', 'window_rect',
  'client_rect', 'style', 'ex_style', 'styles', 'ex_styles', 'properties', 'errors', 'children']);

function showDetails(container, node, onPick) {
  const w = node.window;
  const heading = element('h2');
  heading.append(element('span', 'class', className(w) + ' '),
    w.title == null ? element('span', 'none', '-') : element('span', 'title', w.title));
  const fields = element('dl', 'fields');
  addField(fields, 'handle', element('code', null, w.handle));
  addField(fields, 'title', w.title == null ? element('span', 'none', '- (none)') :
    element('span', 'title', w.title));
  addField(fields, 'process', w.pid == null ? '-' : `${w.pid} (0x${hex8(w.pid)})`);
  addField(fields, 'thread', w.tid == null ? '-' : `${w.tid} (0x${hex8(w.tid)})`);
  addField(fields, 'class', classValue(w.class));
  addField(fields, 'module', w.module == null ? element('span', 'none', '-') : w.module);
  addField(fields, 'window rect', rectText(w.window_rect));
  addField(fields, 'client rect', rectText(w.client_rect));
  addField(fields, 'visible', node.visible ? 'yes' :
    ((w.style >>> 0) & WS_VISIBLE) ? 'no (an ancestor is hidden)' : 'no (no WS_VISIBLE)');
  addField(fields, 'style', styleValue(w.style, w.styles));
  addField(fields, 'extended style', styleValue(w.ex_style, w.ex_styles));
  addField(fields, 'parent', node.parent ? windowLink(node.parent, onPick) : 'none (top level)');
  if (node.kids.length) {
    const kids = element('ul', 'plain');
    for (const kid of node.kids) addItem(kids, windowLink(kid, onPick));
    addField(fields, `children (${node.kids.length})`, kids);
  }
  for (const [key, value] of Object.entries(w)) {
    if (!SHOWN_FIELDS.has(key)) addField(fields, key, anyValue(value));
  }
  const parts = [heading, fields];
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
}
