// The atom tables: how many of the 16,384 string atoms each uses, as a bar, and the names
// grouped by shape, largest group first, which is where a leak shows.

const GROUPS_AT_FIRST = 12;

function usageBar(used) {
  const bar = element('div', 'bar');
  bar.setAttribute('role', 'meter');
  bar.setAttribute('aria-valuemin', '0');
  bar.setAttribute('aria-valuemax', String(STRING_ATOM_COUNT));
  bar.setAttribute('aria-valuenow', String(used));
  const fill = element('div', 'fill');
  fill.style.width = Math.min(100, (100 * used) / STRING_ATOM_COUNT) + '%';
  bar.append(fill);
  return bar;
}

function groupTable(groups, count) {
  const table = element('table', 'groups');
  const body = table.createTBody();
  for (const group of groups.slice(0, count)) {
    const row = body.insertRow();
    row.insertCell().textContent = String(group.count);
    row.insertCell().append(element('code', null, group.shape));
  }
  return table;
}

function atomTable(title, atoms) {
  const summary = atomSummary(atoms);
  const box = element('div', 'atomtable');
  const percent = ((100 * summary.strings) / STRING_ATOM_COUNT).toFixed(1);
  box.append(element('h3', null, title),
    element('p', null, `${summary.strings} of ${STRING_ATOM_COUNT.toLocaleString('en')} string ` +
      `atoms used (${percent}%), ${summary.total} named in all`),
    usageBar(summary.strings));
  if (!summary.groups.length) return box;
  let table = groupTable(summary.groups, GROUPS_AT_FIRST);
  box.append(table);
  if (summary.groups.length > GROUPS_AT_FIRST) {
    const more = element('button', 'link', `all ${summary.groups.length} groups`);
    more.type = 'button';
    more.addEventListener('click', () => {
      const all = groupTable(summary.groups, summary.groups.length);
      table.replaceWith(all);
      table = all;
      more.remove();
    });
    box.append(more);
  }
  return box;
}

function showAtoms(container, data) {
  container.replaceChildren(atomTable('Global atoms', data.global_atoms),
    atomTable('Local atoms', data.local_atoms));
}
