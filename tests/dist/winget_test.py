#!/usr/bin/env python3
"""The winget manifest of the release (runs in fresh_session.sh, with its Wine prefix): its four
files parse as YAML and make one package of the current schema; the installer's checksum is the
setup's; and after a silent install of that setup its product code and apps-and-features entry
are the uninstall key that the setup wrote.

    winget_test.py DIST_DIR VERSION
"""
import glob
import hashlib
import os
import re
import subprocess
import sys

import yaml

dist, version = sys.argv[1:]
failures = []


def check(what, ok, detail=""):
    print(("ok: " if ok else "FAILED: ") + what + ("" if ok else f" ({detail})"))
    if not ok:
        failures.append(what)


files = sorted(glob.glob(os.path.join(dist, "winget", "*.yaml")))
docs = {}
for path in files:
    with open(path, encoding="utf-8") as f:
        docs[os.path.basename(path)] = yaml.safe_load(f)
names = sorted(docs)
check("four manifest files", names == ["Velkaro.Velkaro.installer.yaml", "Velkaro.Velkaro.locale.de-DE.yaml",
                                        "Velkaro.Velkaro.locale.en-US.yaml", "Velkaro.Velkaro.yaml"], names)
kinds = {d["ManifestType"]: d for d in docs.values()}
check("version, installer, default locale and locale", sorted(kinds) == ["defaultLocale", "installer", "locale", "version"], sorted(kinds))
check("one package, one version, one schema",
      {(d["PackageIdentifier"], str(d["PackageVersion"]), d["ManifestVersion"]) for d in docs.values()}
      == {("Velkaro.Velkaro", version, "1.10.0")})
check("the default locale is German", kinds["version"]["DefaultLocale"] == "de-DE" and kinds["defaultLocale"]["PackageLocale"] == "de-DE")
check("English beside it", kinds["locale"]["PackageLocale"] == "en-US")
for d in (kinds["defaultLocale"], kinds["locale"]):
    check(d["PackageLocale"] + " has what winget requires",
          all(d.get(k) for k in ("Publisher", "PackageName", "License", "ShortDescription")))

inst = kinds["installer"]
setup = os.path.join(dist, f"Velkaro-{version}-Setup.exe")
with open(setup, "rb") as f:
    sha = hashlib.sha256(f.read()).hexdigest().upper()
(entry,) = inst["Installers"]
check("the checksum is the setup's", entry["InstallerSha256"] == sha, entry["InstallerSha256"])
check("the address ends in the setup's name", entry["InstallerUrl"].endswith("/" + os.path.basename(setup)))
check("a per-user NSIS setup", inst["InstallerType"] == "nullsoft" and inst["Scope"] == "user")
check("silent switches", inst["InstallerSwitches"] == {"Silent": "/S", "SilentWithProgress": "/S"})

# The uninstall key the setup writes.
subprocess.run(["wine", setup, "/S"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
root = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
query = subprocess.run(["wine", "reg", "query", root + "\\" + inst["ProductCode"]], capture_output=True, timeout=60,
                       stdin=subprocess.DEVNULL).stdout.decode("utf-8", "replace")
values = dict(re.findall(r"^\s+(\w+)\s+REG_SZ\s+(.*?)\r?$", query, re.M))
check("the product code names the uninstall key", bool(values), query)
(apps,) = inst["AppsAndFeaturesEntries"]
check("the product codes agree", apps["ProductCode"] == inst["ProductCode"])
for manifest_key, reg_value in (("DisplayName", "DisplayName"), ("Publisher", "Publisher"), ("DisplayVersion", "DisplayVersion")):
    check(f"{manifest_key} is the key's", str(apps[manifest_key]) == values.get(reg_value), (apps[manifest_key], values.get(reg_value)))
check("the locale's publisher is the key's", kinds["defaultLocale"]["Publisher"] == values.get("Publisher"))

print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
