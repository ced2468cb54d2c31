#!/usr/bin/env python3
"""Records, from a finished Qt build, what crediting the code inside each Qt
DLL takes once the build tree is gone: which source files went into each DLL
(the objects it links and the headers they included, from Ninja's own
records) and Qt's third-party attributions (its qt_attribution.json files,
read by Qt's qtattributionsscanner), with the texts of their licences and
copyrights. packaging/windows/licenses.py turns this into the notices that
ship beside palvrin.exe.

usage: record_qt_build.py SOURCE_DIR BUILD_DIR PREFIX OUTPUT_JSON
"""
import json
import os
import subprocess
import sys


def ninja(build_dir, *arguments):
    return subprocess.run(['ninja', '-C', build_dir, '-t', *arguments], check=True,
                          capture_output=True, text=True).stdout


def edge(build_dir, target):
    """The rule that makes target and the files it takes (explicit and
    implicit inputs; not the order-only ones)."""
    rule, inputs = None, []
    for line in ninja(build_dir, 'query', target).splitlines():
        stripped = line.strip()
        if stripped.startswith('input: '):
            rule = stripped[len('input: '):]
        elif stripped == 'outputs:':
            break
        elif rule is not None and not stripped.startswith('||'):
            inputs.append(stripped.lstrip('| '))
    return rule, inputs


def objects_linked_into(build_dir, target):
    """The object files in a DLL, following static libraries into theirs but
    stopping at other DLLs, whose import libraries are linked too."""
    objects, pending, seen = set(), [target], set()
    while pending:
        current = pending.pop()
        if current in seen:
            continue
        seen.add(current)
        rule, inputs = edge(build_dir, current)
        if rule is None:
            sys.exit(f'Ninja does not know how to make {current}')
        for path in inputs:
            if path.endswith(('.obj', '.o', '.res')):
                objects.add(path)
            elif path.endswith('.a') and 'STATIC_LIBRARY' in (edge(build_dir, path)[0] or ''):
                pending.append(path)
    return objects


def dependencies(build_dir):
    """Every object's source and headers, as Ninja recorded them."""
    deps, current = {}, None
    for line in ninja(build_dir, 'deps').splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(' '):
            current = line.split(': #deps')[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(line.strip())
    return deps


def read(path):
    with open(path, encoding='utf-8', errors='replace') as file:
        return file.read()


def attributions(source_dir):
    scanner = os.path.join(
        subprocess.run(['qtpaths6', '--query', 'QT_HOST_LIBEXECS'], check=True,
                       capture_output=True, text=True).stdout.strip(),
        'qtattributionsscanner')
    entries = json.loads(subprocess.run(
        [scanner, '--output-format', 'json', '--silent', source_dir], check=True,
        capture_output=True, text=True).stdout)
    for entry in entries:
        license_files = entry.get('LicenseFiles') or [entry.get('LicenseFile', '')]
        entry['LicenseTexts'] = [read(path) for path in license_files if path]
        if entry.get('CopyrightFile'):
            entry['Copyright'] = read(entry['CopyrightFile'])
        entry['Path'] = os.path.relpath(entry['Path'], source_dir)
        for key in ('LicenseFile', 'LicenseFiles', 'CopyrightFile'):
            entry.pop(key, None)
    return entries


def main():
    source_dir, build_dir, prefix, output = (os.path.realpath(p) for p in sys.argv[1:5])
    deps = dependencies(build_dir)

    dlls = {}
    for folder, _, files in os.walk(prefix):
        for name in files:
            if not name.endswith('.dll'):
                continue
            dll = os.path.relpath(os.path.join(folder, name), prefix)
            used = set()
            for obj in objects_linked_into(build_dir, dll):
                for path in deps.get(obj, []):
                    path = os.path.realpath(os.path.join(build_dir, path))
                    if path.startswith(source_dir + os.sep):
                        used.add(os.path.relpath(path, source_dir))
            if not used:
                sys.exit(f'No source files found for {dll}')
            dlls[dll] = sorted(used)

    with open(output, 'w', encoding='utf-8') as file:
        json.dump({'dlls': dlls, 'attributions': attributions(source_dir)}, file, indent=1)


if __name__ == '__main__':
    main()
