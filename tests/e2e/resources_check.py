"""Both .exe files carry their manifest and their version resource, read back under Wine as
Explorer and the loader read them (tests/e2e/resourceread.exe): FileVersion and
ProductVersion are the project's version (the one that --version prints), ProductName and
FileDescription name the program; the manifest asks for PerMonitorV2 DPI awareness (dpiAware
true for the systems before it), names every system from Vista to 10 and runs asInvoker.

    python3 tests/e2e/resources_check.py build/windows
"""
import os
import subprocess
import xml.etree.ElementTree as ET

from wineharness import expect, main, winpath

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10
}
ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SMI2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SMI2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def readresources(builddir, exe):
    reader = os.path.join(builddir, "tests", "e2e", "resourceread.exe")
    result = subprocess.run(["wine", reader, winpath(exe)], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=120)
    expect(result.returncode == 0,
           f"{os.path.basename(exe)}: {result.stderr.decode(errors='replace').strip()}")
    head, _, manifest = result.stdout.partition(b"manifest:\n")
    fields = dict(line.split("=", 1) for line in head.decode().replace("\r", "").splitlines())
    return fields, manifest


def checkmanifest(name, manifest):
    root = ET.fromstring(manifest)
    expect(root.tag == ASM1 + "assembly", f"{name}: the manifest is no assembly: {root.tag}")
    levels = [e.get("level") for e in root.iter(ASM3 + "requestedExecutionLevel")]
    expect(levels == ["asInvoker"], f"{name}: execution level {levels}")
    systems = {e.get("Id") for e in root.iter(COMPAT + "supportedOS")}
    expect(systems == SUPPORTED_OS, f"{name}: supportedOS {sorted(systems)}")
    aware = [e.text.strip() for e in root.iter(SMI2005 + "dpiAware")]
    expect(aware == ["true"], f"{name}: dpiAware {aware}")
    awareness = [e.text.strip() for e in root.iter(SMI2016 + "dpiAwareness")]
    expect(awareness == ["PerMonitorV2"], f"{name}: dpiAwareness {awareness}")


def check(builddir):
    for name, version_line in (("desksnap", "desksnap"), ("desksnap-view", "desksnap-view")):
        exe = os.path.join(builddir, name + ".exe")
        printed = subprocess.run(["wine", exe, "--version"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, timeout=120).stdout.decode().split()
        expect(len(printed) == 2 and printed[0] == version_line,
               f"{name} --version: {printed}")
        version = printed[1]
        fields, manifest = readresources(builddir, exe)
        want = {
            "FileVersion": version,
            "ProductVersion": version,
            "fixed.FileVersion": version + ".0",
            "fixed.ProductVersion": version + ".0",
            "ProductName": "desksnap",
            "OriginalFilename": name + ".exe",
        }
        for field, value in want.items():
            expect(fields.get(field) == value, f"{name}: {field} is {fields.get(field)!r}, "
                                               f"not {value!r}")
        description = fields.get("FileDescription", "")
        expect(description.startswith(name + ": "), f"{name}: FileDescription {description!r}")
        checkmanifest(name, manifest)


if __name__ == "__main__":
    main(check)
