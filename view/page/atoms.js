// The atom tables as `desksnap-view atoms` sums them up: how many of the 16,384 string atoms
// each uses, as a bar, and the names grouped by shape, largest group first, which is where a
// leak shows, each with who uses its atoms and the evidence, the strongest first.

const GROUPS_AT_FIRST = 12;
// Users named per group; the rest are counted.
const USERS_NAMED = 5;
const EVIDENCE = { class: 'class', property: 'property', name: 'id in the name, a weaker match' };

// "used by a.exe (pid 1): class; pid 7: property and 3 more", or "creator unknown".
function usedByText(users) {
  if (!users.length) return 'creator unknown';
  const named = users.slice(0, USERS_NAMED).map((u) =>
    `${u.process == null ? `pid ${u.pid}` : `${u.process} (pid ${u.pid})`}: ${EVIDENCE[u.how] || u.how}`);
  const more = users.length > USERS_NAMED ? ` and ${users.length - USERS_NAMED} more` : '';
  return `used by ${named.join('; ')}${more}`;
}

function usageBar(used, of) {
  const bar = element('div', 'bar');
  bar.setAttribute('role', 'meter');
  bar.setAttribute('aria-valuemin', '0');
  bar.setAttribute('aria-valuemax', String(of));
  bar.setAttribute('aria-valuenow', String(used));
  const fill = element('div', 'fill');
  fill.style.width = Math.min(100, (100 * used) / of) + '%';
  bar.append(fill);
  return bar;
}

function groupTable(groups, count) {
  const table = element('table', 'groups');
  const body = table.createTBody();
  for (const group of groups.slice(0, count)) {
    const row = body.insertRow();
    row.insertCell().textContent = String(group.count);
    const shape = row.insertCell();
    shape.append(element('code', null, group.shape));
    if (group.example != null && group.example !== group.shape) {
      shape.append(element('span', 'muted', ' e.g. '), element('code', 'muted', group.example));
    }
    shape.append(element('div', 'muted usedby', usedByText(group.used_by || [])));
  }
  return table;
}

// The summary of one table: its string atoms in use, and its names by shape.
function atomTable(title, summary) {
  const used = summary.string_atoms;
  const of = summary.capacity;
  const groups = summary.groups;
  const percent = ((100 * used) / of).toFixed(1);
  const integers = summary.integer_atoms ? `, ${summary.integer_atoms} integer atoms named` : '';
  const box = element('div', 'atomtable');
  box.append(element('h3', null, title),
    element('p', null, `${used.toLocaleString('en')} of ${of.toLocaleString('en')} string atoms ` +
      `used (${percent}%)${integers}`),
    usageBar(used, of));
  if (!groups.length) return box;
  let table = groupTable(groups, GROUPS_AT_FIRST);
  box.append(table);
  if (groups.length > GROUPS_AT_FIRST) {
    const more = element('button', 'link', `all ${groups.length} groups`);
    more.type = 'button';
    more.addEventListener('click', () => {
      const all = groupTable(groups, groups.length);
      table.replaceWith(all);
      table = all;
      more.remove();
    });
    box.append(more);
  }
  return box;
}

// The user table (registered messages, clipboard formats, classes) where the report has it.
function showAtoms(container, summary) {
  const tables = [atomTable('Global atoms', summary.global)];
  if (summary.user) tables.push(atomTable('User atoms', summary.user));
  tables.push(atomTable('Local atoms', summary.local));
  container.replaceChildren(...tables);
}
