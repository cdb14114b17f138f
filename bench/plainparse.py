"""A plain script parser of a desksnap report, for the comparison with desksnap-view json: the
way one would first write it, every line read into memory and every listing of every window
kept, the tree taken from the deepest listing of each window at the end.

    python3 bench/plainparse.py REPORT > model.json
"""
import json
import re
import sys

WINDOW = re.compile(r"^( *)win(\d+)  wnd([0-9a-f]{8}) : tid=([0-9a-f]{8}) pid=([0-9a-f]{8}) (.*)$")
CLASS = re.compile(r"^ *win\d+  wnd[0-9a-f]{8} : (class|module) (.*)$")
HEADER = re.compile(r"^ *(children|properties) of wnd([0-9a-f]{8}) \{$")
PROPERTY = re.compile(r"^ *property\d+ (.*?)=(.*)$")
ATOM = re.compile(r"^(atom|globalatom) ([0-9a-f]{4}) : (.*)$")


def main():
    with open(sys.argv[1], encoding="latin-1") as f:
        lines = f.read().splitlines()
    listings, stack, current = [], [], None
    atoms = {"atom": [], "globalatom": []}
    for line in lines:
        m = WINDOW.match(line)
        if m:
            parents = [h for kind, h in stack if kind == "children"]
            current = {"handle": m[3], "tid": int(m[4], 16), "pid": int(m[5], 16),
                       "title": m[6], "level": len(parents),
                       "parent": parents[-1] if parents else None, "lines": [line],
                       "properties": []}
            listings.append(current)
            continue
        m = HEADER.match(line)
        if m:
            stack.append((m[1], m[2]))
            continue
        if line.strip() == "}":
            if stack:
                stack.pop()
            continue
        m = PROPERTY.match(line)
        if m and current:
            current["properties"].append({"name": m[1], "value": m[2]})
            continue
        m = CLASS.match(line)
        if m and current:
            current[m[1]] = m[2]
            continue
        m = ATOM.match(line)
        if m:
            atoms[m[1]].append({"index": int(m[2], 16), "name": m[3]})
            continue
        if current:
            current["lines"].append(line)
    deepest = {}
    for listing in listings:
        known = deepest.get(listing["handle"])
        if known is None or listing["level"] > known["level"]:
            deepest[listing["handle"]] = listing
    children = {}
    for handle, listing in deepest.items():
        children.setdefault(listing["parent"], []).append(handle)

    def tree(handle):
        w = dict(deepest[handle])
        del w["lines"]
        w["children"] = [tree(child) for child in children.get(handle, [])]
        return w

    json.dump({"windows": [tree(h) for h in children.get(None, [])],
               "local_atoms": atoms["atom"], "global_atoms": atoms["globalatom"]}, sys.stdout)


if __name__ == "__main__":
    main()
