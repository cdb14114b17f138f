// What a report says, read straight from its lines, to check the page against: the distinct
// windows, each with its level, pid and window rectangle (from the first "wi:" line after its
// first listing).
import fs from 'node:fs';

const WINDOW = /^((?:   )*)win\d{2,}  wnd([0-9a-f]{8}) : tid=([0-9a-f]{8}) pid=([0-9a-f]{8}) /;

export function reportFacts(file) {
  const lines = fs.readFileSync(file, 'latin1').split('\n');
  const windows = new Map();
  let current = null;
  for (const line of lines) {
    const match = WINDOW.exec(line);
    if (match) {
      const handle = match[2];
      current = windows.has(handle) ? null : handle;
      if (current) {
        windows.set(handle, { handle, level: match[1].length / 3, pid: parseInt(match[4], 16),
          rect: null });
      }
    } else if (current && line.startsWith('wi: ')) {
      const units = line.slice(4).trim().split(' ').map((unit) => parseInt(unit, 16) | 0);
      windows.get(current).rect = { left: units[1], top: units[2], right: units[3],
        bottom: units[4], style: units[9] >>> 0 };
      current = null;
    }
  }
  const tops = [...windows.values()].filter((window) => window.level === 0);
  return { windows, tops };
}

// The windows a test program says it made: "window <role> <handle> <class atom> <parent>".
export function madeWindows(file) {
  const made = new Map();
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    const parts = line.trim().split(' ');
    if (parts[0] === 'window' && parts.length === 5) {
      made.set(parts[1], { handle: parts[2], parent: parts[4] });
    }
  }
  return made;
}
