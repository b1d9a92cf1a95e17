#!/usr/bin/env python3
"""Writes the winget manifest of a Velkaro setup: the version, installer and locale files.

    winget-manifest.py VELKARO_NSI VERSION SETUP SETUP_URL OUT_DIR

The product code, display name and publisher are read from the installer script, so the
manifest names the uninstall entry the setup writes; the checksum is the setup's own.
"""
import hashlib
import os
import re
import sys

MANIFEST_VERSION = "1.10.0"
PACKAGE = "Velkaro.Velkaro"


def nsi_defines(path):
    defines = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'\s*!define\s+(\w+)\s+"([^"]*)"\s*$', line)
            if m:
                defines[m.group(1)] = re.sub(r"\$\{(\w+)\}", lambda r: defines.get(r.group(1), r.group(0)), m.group(2))
    return defines


def quoted(text):
    """A YAML single-quoted scalar."""
    return "'" + text.replace("'", "''") + "'"


def write(path, schema, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{schema}.{MANIFEST_VERSION}.schema.json\n")
        f.write("\n".join(lines) + "\n")


def main():
    nsi, version, setup, url, out = sys.argv[1:]
    d = nsi_defines(nsi)
    product, publisher, website = d["PRODUCT"], d["PUBLISHER"], d["WEBSITE"]
    # The uninstall key's name is the product code winget matches the installed app by.
    product_code = d["UNINSTALL_KEY"].rsplit("\\", 1)[-1]
    with open(setup, "rb") as f:
        sha = hashlib.sha256(f.read()).hexdigest().upper()
    head = [f"PackageIdentifier: {PACKAGE}", f"PackageVersion: {quoted(version)}"]
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, PACKAGE)

    write(base + ".yaml", "version", head + [
        "DefaultLocale: de-DE",
        "ManifestType: version",
        f"ManifestVersion: {MANIFEST_VERSION}",
    ])
    write(base + ".installer.yaml", "installer", head + [
        "InstallerLocale: de-DE",
        "MinimumOSVersion: 10.0.0.0",
        "InstallerType: nullsoft",
        "Scope: user",
        "InstallModes:",
        "- interactive",
        "- silent",
        "InstallerSwitches:",
        "  Silent: /S",
        "  SilentWithProgress: /S",
        "UpgradeBehavior: install",
        f"ProductCode: {quoted(product_code)}",
        "AppsAndFeaturesEntries:",
        f"- DisplayName: {quoted(product)}",
        f"  Publisher: {quoted(publisher)}",
        f"  DisplayVersion: {quoted(version)}",
        f"  ProductCode: {quoted(product_code)}",
        "Installers:",
        "- Architecture: x64",
        f"  InstallerUrl: {quoted(url)}",
        f"  InstallerSha256: {sha}",
        "ManifestType: installer",
        f"ManifestVersion: {MANIFEST_VERSION}",
    ])
    locales = {
        "de-DE": ("defaultLocale", "Bildschirmfotos von Fenstern, Bereichen und dem ganzen Bildschirm",
                  "Velkaro nimmt auf Tastendruck das aktive Fenster, seinen Inhalt, den ganzen Bildschirm, "
                  "ein Objekt oder einen Bereich auf und liefert das Bild als Datei, in die Zwischenablage, "
                  "an Word, per E-Mail oder zuerst in seinen kleinen Editor."),
        "en-US": ("locale", "Screenshots of windows, regions and the whole screen",
                  "At a key press Velkaro captures the active window, its client area, the whole screen, "
                  "a control or a dragged region, and delivers the picture as a file, to the clipboard, "
                  "to Word, by e-mail or first into its small editor. Its user interface is German."),
    }
    for locale, (kind, short, description) in locales.items():
        write(f"{base}.locale.{locale}.yaml", kind, head + [
            f"PackageLocale: {locale}",
            f"Publisher: {quoted(publisher)}",
            f"PublisherUrl: {quoted(website)}",
            f"PackageName: {quoted(product)}",
            f"PackageUrl: {quoted(website)}",
            "License: Proprietary",
            f"Copyright: {quoted(publisher)}",
            f"ShortDescription: {quoted(short)}",
            f"Description: {quoted(description)}",
            "Tags:",
            "- screenshot",
            f"ManifestType: {kind}",
            f"ManifestVersion: {MANIFEST_VERSION}",
        ])


if __name__ == "__main__":
    main()
