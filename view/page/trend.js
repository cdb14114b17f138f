// The trend page: reads the trend from its data block and draws each table's count of string
// atoms over a real time axis, with its capacity, the projection to the time it fills and a
// tooltip per snapshot, and the groups that rise with who uses them. Every text of the reports
// goes into the page as text, never as markup.

const SVG = 'http://www.w3.org/2000/svg';
// Users named per group; the rest are counted.
const USERS_NAMED = 5;
const EVIDENCE = { class: 'class', property: 'property', name: 'id in the name, a weaker match' };
// A projection further away than this many spans of the series is drawn to the chart's edge.
const PROJECTION_SPANS = 3;
const MINUTE = 60e3, HOUR = 60 * MINUTE, DAY = 24 * HOUR;
const TICK_STEPS = [MINUTE, 5 * MINUTE, 10 * MINUTE, 15 * MINUTE, 30 * MINUTE, HOUR, 2 * HOUR,
  3 * HOUR, 6 * HOUR, 12 * HOUR, DAY, 2 * DAY, 7 * DAY, 14 * DAY, 28 * DAY];

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text != null) e.textContent = text;
  return e;
}

function svg(tag, attributes, text) {
  const e = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes || {})) e.setAttribute(name, String(value));
  if (text != null) e.textContent = text;
  return e;
}

const number = (n) => n.toLocaleString('en');

// The x of each snapshot: its time where every snapshot has one, else its place.
function positions(snapshots) {
  const times = snapshots.map((s) => (s.time == null ? NaN : Date.parse(s.time)));
  const timed = times.length > 0 && times.every((t) => !Number.isNaN(t));
  return { timed, xs: timed ? times : snapshots.map((s, i) => i) };
}

// "2027-01-04T13:30Z": the nearest minute to a time.
const minuteText = (ms) => new Date(Math.round(ms / MINUTE) * MINUTE).toISOString().slice(0, 16) + 'Z';

// "3 min", "5.5 hours", "12 days".
function duration(hours) {
  if (hours * 60 < 1) return 'less than a minute';
  if (hours < 1) return `${Math.round(hours * 60)} min`;
  const fit = (v) => (v < 10 ? v.toFixed(1) : v.toFixed(0));
  return hours < 48 ? `${fit(hours)} hours` : `${fit(hours / 24)} days`;
}

function projectionText(table) {
  const last = table.counts[table.counts.length - 1];
  if (last != null && last >= table.capacity) {
    return table.full_at == null ? 'full' : `full since ${minuteText(Date.parse(table.full_at))}`;
  }
  if (table.full_in_hours == null) return '';
  return `full in about ${duration(table.full_in_hours)}` +
    (table.full_at == null ? '' : `, at ${minuteText(Date.parse(table.full_at))}`);
}

// The runs of known counts: a report without the table breaks the line.
function runs(counts) {
  const out = [];
  let run = null;
  counts.forEach((v, i) => {
    if (v == null) { run = null; return; }
    if (!run) out.push(run = []);
    run.push(i);
  });
  return out;
}

function knownRange(counts) {
  const known = counts.filter((v) => v != null);
  return known.length ? [known[0], known[known.length - 1]] : [null, null];
}

// Time ticks: a step of those above that gives about five to eight, at whole steps in UTC.
function ticks(low, high) {
  const span = high - low;
  const step = TICK_STEPS.find((s) => span / s <= 8) || Math.ceil(span / 8 / DAY) * DAY;
  const out = [];
  for (let t = Math.ceil(low / step) * step; t <= high; t += step) out.push(t);
  return { step, at: out };
}

function tickText(t, step, span) {
  const iso = new Date(t).toISOString();
  if (step >= DAY || span >= 2 * DAY) return iso.slice(5, 10) + (step < DAY ? ' ' + iso.slice(11, 16) : '');
  return iso.slice(11, 16);
}

function chart(name, table, axis, snapshots) {
  const counts = table.counts;
  const box = element('div', 'table');
  box.dataset.table = name;
  const [first, last] = knownRange(counts);
  box.append(element('h3', null, `${name} atoms: ${first == null ? '?' : number(first)} \u2192 ` +
    `${last == null ? '?' : number(last)} string atoms`));
  const projection = projectionText(table);
  const rate = table.rate_per_hour == null ? '' :
    `${table.rate_per_hour > 0 ? '+' : ''}${table.rate_per_hour.toFixed(1)} per hour, `;
  box.append(element('p', 'projection muted',
    `${rate}capacity ${number(table.capacity)}${projection ? '; ' + projection : ''}`));

  const width = 600, height = 196, left = 52, top = 10, plotw = width - left - 12, ploth = 140;
  const { xs, timed } = axis;
  const xlow = Math.min(...xs);
  let xhigh = Math.max(...xs);
  const span = xhigh - xlow;
  const lastx = xs[xs.length - 1];
  const fullAt = table.full_at == null ? null : Date.parse(table.full_at);
  const filling = timed && fullAt != null && fullAt > lastx;
  if (filling) xhigh = Math.max(xhigh, Math.min(fullAt, lastx + PROJECTION_SPANS * Math.max(span, HOUR)));
  const x = (v) => left + (xhigh === xlow ? plotw / 2 : ((v - xlow) * plotw) / (xhigh - xlow));
  const y = (v) => top + ploth - (v * ploth) / table.capacity;

  const picture = svg('svg', { class: 'chart', viewBox: `0 0 ${width} ${height}`, role: 'img' });
  const label = `${name} atoms ${first == null ? 'unknown' : `went from ${number(first)} to ` +
    `${number(last)} of ${number(table.capacity)}`} over ${counts.length} snapshots` +
    (projection ? `; ${projection}` : '') + '.';
  picture.setAttribute('aria-label', label);
  picture.append(svg('line', { class: 'axis', x1: left, y1: top, x2: left, y2: top + ploth }),
    svg('line', { class: 'axis', x1: left, y1: top + ploth, x2: left + plotw, y2: top + ploth }),
    svg('line', { class: 'capacity', x1: left, y1: y(table.capacity), x2: left + plotw,
      y2: y(table.capacity) }),
    svg('text', { x: left - 4, y: y(table.capacity) + 4, 'text-anchor': 'end' },
      number(table.capacity)),
    svg('text', { x: left - 4, y: top + ploth, 'text-anchor': 'end' }, '0'));
  if (timed && xhigh > xlow) {
    const { step, at } = ticks(xlow, xhigh);
    const group = svg('g', { class: 'ticks' });
    for (const t of at) {
      group.append(svg('line', { x1: x(t), y1: top + ploth, x2: x(t), y2: top + ploth + 4 }),
        svg('text', { x: x(t), y: top + ploth + 16, 'text-anchor': 'middle' },
          tickText(t, step, xhigh - xlow)));
    }
    picture.append(group);
  } else {
    const end = snapshots[snapshots.length - 1];
    picture.append(svg('text', { x: left, y: height - 24 },
      snapshots[0].time || `${snapshots[0].source}#${snapshots[0].index}`),
    svg('text', { x: left + plotw, y: height - 24, 'text-anchor': 'end' },
      end.time || `${end.source}#${end.index}`));
  }
  for (const run of runs(counts)) {
    picture.append(svg('polyline', { class: 'count',
      points: run.map((i) => `${x(xs[i]).toFixed(1)},${y(counts[i]).toFixed(1)}`).join(' ') }));
  }
  if (filling && last != null) {
    // The projection: from the last count at the table's rate to the capacity at its time, or
    // as far as the chart reaches.
    const endx = Math.min(fullAt, xhigh);
    const endy = fullAt <= xhigh ? table.capacity :
      last + (table.rate_per_hour * (endx - lastx)) / HOUR;
    picture.append(svg('line', { class: 'projection', x1: x(lastx), y1: y(last), x2: x(endx),
      y2: y(Math.min(endy, table.capacity)) }));
  }
  const points = svg('g', { class: 'points' });
  counts.forEach((v, i) => {
    if (v == null) return;
    const s = snapshots[i];
    const dot = svg('circle', { cx: x(xs[i]).toFixed(1), cy: y(v).toFixed(1), r: 2.5 });
    dot.append(svg('title', null, `${s.time || 'no time'}: ${number(v)} string atoms ` +
      `(${s.source}#${s.index})`));
    points.append(dot);
  });
  picture.append(points);
  box.append(picture);
  return box;
}

function sparkline(g, xs) {
  const picture = svg('svg', { class: 'spark', viewBox: '0 0 120 24', role: 'img' });
  const [first, last] = knownRange(g.counts);
  picture.setAttribute('aria-label', `${g.shape} went from ${first} to ${last} over ` +
    `${g.counts.length} snapshots` + (g.rate_per_hour == null ? '' :
    `, ${g.rate_per_hour.toFixed(1)} per hour`));
  const known = g.counts.filter((v) => v != null);
  const low = Math.min(...known), high = Math.max(...known);
  const xlow = Math.min(...xs), xhigh = Math.max(...xs);
  const px = (v) => 2 + (xhigh === xlow ? 58 : ((v - xlow) * 116) / (xhigh - xlow));
  const py = (v) => 22 - (high === low ? 10 : ((v - low) * 20) / (high - low));
  for (const run of runs(g.counts)) {
    picture.append(svg('polyline', {
      points: run.map((i) => `${px(xs[i]).toFixed(1)},${py(g.counts[i]).toFixed(1)}`).join(' ') }));
  }
  return picture;
}

// "a.exe (pid 1): class; pid 7: property and 3 more", or "creator unknown".
function usedByText(users) {
  if (!users.length) return 'creator unknown';
  const named = users.slice(0, USERS_NAMED).map((u) =>
    `${u.process == null ? `pid ${u.pid}` : `${u.process} (pid ${u.pid})`}: ${EVIDENCE[u.how] || u.how}`);
  const more = users.length > USERS_NAMED ? ` and ${users.length - USERS_NAMED} more` : '';
  return named.join('; ') + more;
}

function groupTable(groups, xs) {
  const rising = groups.filter((g) => g.rising);
  if (!rising.length) return element('p', 'muted', 'No group rises over these snapshots.');
  const table = element('table', 'groups');
  const head = table.createTHead().insertRow();
  for (const title of ['growth', 'table', 'shape', 'counts', 'per hour', 'used by']) {
    head.append(element('th', null, title));
  }
  const body = table.createTBody();
  for (const g of rising) {
    const row = body.insertRow();
    row.dataset.table = g.table;
    row.insertCell().append(`+${g.growth}`);
    row.cells[0].className = 'number';
    row.insertCell().textContent = g.table;
    const shape = row.insertCell();
    shape.append(element('code', 'shape', g.shape));
    if (g.example !== g.shape) shape.append(element('div', 'muted example', `e.g. ${g.example}`));
    const [first, last] = knownRange(g.counts);
    row.insertCell().append(sparkline(g, xs), element('div', 'muted', `${first} \u2192 ${last}`));
    const perhour = row.insertCell();
    perhour.className = 'number';
    perhour.textContent = g.rate_per_hour == null ? '\u2013' : g.rate_per_hour.toFixed(1);
    row.insertCell().append(element('span', 'processes', usedByText(g.used_by)));
  }
  return table;
}

function start() {
  const trend = JSON.parse(document.getElementById('snapshot').textContent);
  const snapshots = trend.snapshots;
  const axis = positions(snapshots);
  const first = snapshots[0], last = snapshots[snapshots.length - 1];
  document.getElementById('span').textContent = `${snapshots.length} snapshots` +
    (first && first.time && last.time ? `, ${first.time} to ${last.time}` : '');
  const charts = document.getElementById('charts');
  if (snapshots.length) {
    for (const [name, table] of Object.entries(trend.tables)) {
      charts.append(chart(name, table, axis, snapshots));
    }
  }
  document.getElementById('groups').replaceChildren(groupTable(trend.groups, axis.xs));
  performance.mark('desksnap-trend-drawn');
}

start();
