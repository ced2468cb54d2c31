#!/usr/bin/env python3
"""Writes the licences of everything that ships beside palvrin.exe, from the
DLLs that actually ship:

  LICENSE.txt                   Palvrin's own
  licenses/README.txt           what ships under which licence
  licenses/LGPL-3.0.txt         Qt's licence, and the GPL it builds on
  licenses/GPL-3.0.txt
  licenses/Qt-source.txt        the exact Qt source and how it was built
  licenses/Qt-third-party.txt   notices of the third-party code in the Qt DLLs
  licenses/<package>.txt        Debian's copyright file of each package that
                                another DLL comes from (the MinGW runtime)
  licenses/HTML-named-references.txt
                                the licence of HTML's list of named character
                                references, compiled into palvrin.exe

A Qt DLL's third-party code is found through the record that
record_qt_build.py left in the Qt prefix: the source files that went into
the DLL, matched against Qt's qt_attribution.json entries. Text files get
CR LF line ends, as Windows programs expect.

With --sbom, the same findings also go into a CycloneDX bill of materials of
Palvrin for Windows: palvrin.exe, each DLL, Qt's source package, each
third-party library inside the Qt DLLs and the Debian packages of the other
DLLs, with versions and licences (packaging/sbom.py puts it into the
release's).

usage: licenses.py --qt-prefix DIR --qt-version V --license FILE --output DIR
                   --html-references FILE [--sbom FILE --palvrin-version V] DLL...
"""
import argparse
import fnmatch
import json
import os
import re
import subprocess
import sys
import textwrap

# What Debian's copyright files hold for the runtime DLLs we know, to point
# the reader to the right part of a long file, and the same as SPDX.
RUNTIME_NOTES = {
    'libstdc++-6.dll': 'the GNU GPL version 3 with the GCC Runtime Library Exception 3.1',
    'libgcc_s_seh-1.dll': 'the GNU GPL version 3 with the GCC Runtime Library Exception 3.1',
    'libwinpthread-1.dll': 'the Expat (MIT) licence, with BSD-licensed parts '
                           '(see "mingw-w64-libraries/winpthreads")',
}
RUNTIME_SPDX = {
    'libstdc++-6.dll': 'GPL-3.0-or-later WITH GCC-exception-3.1',
    'libgcc_s_seh-1.dll': 'GPL-3.0-or-later WITH GCC-exception-3.1',
    'libwinpthread-1.dll': 'MIT AND BSD-3-Clause',
}


def read(path):
    with open(path, encoding='utf-8', errors='replace') as file:
        return file.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\r\n') as file:
        file.write(text.rstrip('\n') + '\n')


def wrap(text, indent=''):
    return textwrap.wrap(' '.join(text.split()), 78, initial_indent=indent,
                         subsequent_indent=indent, break_on_hyphens=False)


def covers(entry, used_file):
    """Whether a qt_attribution.json entry speaks for a source file: its
    Files, relative to its Path, or all of its Path when it names none."""
    names = entry.get('Files') or ''
    if isinstance(names, list):
        names = ' '.join(names)
    names = names.replace(',', ' ').split()
    for name in names or ['']:
        covered = os.path.normpath(os.path.join(entry['Path'], name))
        if (used_file == covered or used_file.startswith(covered + '/')
                or fnmatch.fnmatchcase(used_file, covered)):
            return True
    return False


def shipped_name(relative):
    """How a DLL is named beside palvrin.exe: plugins keep their folder."""
    parts = relative.split('/')
    return '\\'.join(parts[1:]) if parts[0] in ('bin', 'plugins') else '\\'.join(parts)


def third_party_users(record, qt_dlls):
    """Attribution index -> the shipped DLLs that hold its code."""
    users = {}
    for relative in sorted(qt_dlls):
        used = record['dlls'].get(relative)
        if used is None:
            sys.exit(f'The Qt build left no record of {relative}')
        for index, entry in enumerate(record['attributions']):
            if any(covers(entry, path) for path in used):
                users.setdefault(index, []).append(shipped_name(relative))
    if not users:
        sys.exit('No third-party code found in the Qt DLLs: the record does not fit them')
    return users


def third_party_notices(record, users):
    rule = '=' * 78
    parts = []
    for index in sorted(users, key=lambda i: record['attributions'][i]['Name'].lower()):
        entry = record['attributions'][index]
        lines = [rule, ' '.join(filter(None, [entry['Name'], entry.get('Version')])), rule, '']
        lines.append('Inside: ' + ', '.join(users[index]))
        if entry.get('QtUsage'):
            lines += wrap(entry['QtUsage'])
        if entry.get('Homepage'):
            lines.append('Homepage: ' + entry['Homepage'])
        licence = entry.get('License', '')
        if entry.get('LicenseId'):
            licence += f" ({entry['LicenseId']})"
        lines += wrap('Licence: ' + licence) + ['', entry.get('Copyright', '').strip(), '']
        lines += [text.strip() + '\n' for text in entry['LicenseTexts']]
        parts.append('\n'.join(lines))
    names = sorted({record['attributions'][i]['Name'] for i in users}, key=str.lower)
    heading = wrap('Third-party code inside the Qt DLLs that ship with Palvrin, as Qt\'s own '
                   'qt_attribution.json files describe it: ' + ', '.join(names) + '.')
    return '\n'.join(heading) + '\n\n' + '\n'.join(parts), names


def with_version(text, version):
    """Qt's attributions write the version into PURLs and CPEs as $<VERSION>."""
    return text.replace('$<VERSION>', version or '')


def slashed(name):
    """A shipped name as a bill of materials names it: folders with /."""
    return name.replace('\\', '/')


def licence(expression):
    """As an SPDX expression, whose operators are upper case (Qt's records
    sometimes write "or")."""
    return [{'expression': re.sub(r'\s+(and|or|with)\s+', lambda m: f' {m.group(1).upper()} ',
                                  expression)}]


def bill_of_materials(version, qt_version, qt_source, record, qt_dlls, users, packages):
    """Palvrin for Windows as CycloneDX: what ships beside palvrin.exe and
    what is compiled into it. Each DLL depends on what it holds."""
    qt_purl = f'pkg:deb/debian/qt6-base@{qt_source.replace("+", "%2B")}?arch=source'
    components = [
        {'type': 'application', 'bom-ref': 'windows/palvrin.exe', 'name': 'palvrin.exe',
         'version': version, 'licenses': licence('MIT')},
        {'type': 'framework', 'bom-ref': 'windows/qt', 'name': 'Qt', 'version': qt_version,
         'description': f"Built for Windows from Debian's qt6-base source package {qt_source}",
         'licenses': licence('LGPL-3.0-only'), 'purl': qt_purl},
    ]
    dependencies = {}
    for relative in sorted(qt_dlls):
        name = slashed(shipped_name(relative))
        ref = f'windows/{name}'
        components.append({'type': 'library', 'bom-ref': ref, 'name': name,
                           'version': qt_version, 'licenses': licence('LGPL-3.0-only'),
                           'purl': qt_purl})
        dependencies[ref] = ['windows/qt']
    for index in sorted(users, key=lambda i: record['attributions'][i]['Id']):
        entry = record['attributions'][index]
        ref = f"windows/qt/{entry['Id']}"
        component = {'type': 'library', 'bom-ref': ref, 'name': entry['Name']}
        if entry.get('Version'):
            component['version'] = entry['Version']
        if entry.get('LicenseId'):
            component['licenses'] = licence(entry['LicenseId'])
        elif entry.get('License'):
            component['licenses'] = [{'license': {'name': entry['License']}}]
        if entry.get('PURL'):
            component['purl'] = with_version(entry['PURL'][0], entry.get('Version'))
        if entry.get('CPE'):
            component['cpe'] = with_version(entry['CPE'][0], entry.get('Version'))
        if entry.get('Homepage'):
            component['externalReferences'] = [{'type': 'website', 'url': entry['Homepage']}]
        component['properties'] = [{'name': 'palvrin:inside', 'value': slashed(dll)}
                                   for dll in users[index]]
        components.append(component)
        for dll in users[index]:
            dependencies[f'windows/{slashed(dll)}'].append(ref)
    for (package, package_version, architecture), dlls in sorted(packages.items()):
        for dll in sorted(dlls):
            ref = f'windows/{dll}'
            components.append({
                'type': 'library', 'bom-ref': ref, 'name': dll, 'version': package_version,
                'description': f"From Debian's package {package}",
                'licenses': licence(RUNTIME_SPDX[dll]) if dll in RUNTIME_SPDX else [],
                'purl': f'pkg:deb/debian/{package}@{package_version.replace("+", "%2B")}'
                        f'?arch={architecture}'})
            dependencies[ref] = []
    references = 'windows/palvrin.exe/html-named-references'
    components.append({
        'type': 'data', 'bom-ref': references, 'name': 'HTML named character references',
        'description': "WHATWG's list for HTML, compiled into palvrin.exe",
        'licenses': licence('BSD-3-Clause'),
        'externalReferences': [{'type': 'website',
                                'url': 'https://github.com/whatwg/html-build'}]})
    dependencies['windows/palvrin.exe'] = sorted(dependencies) + [references]
    dependencies[references] = []
    for component in components:
        if not component.get('licenses'):
            component.pop('licenses', None)
    return {
        'bomFormat': 'CycloneDX',
        'specVersion': '1.5',
        'version': 1,
        'metadata': {'component': {'type': 'application', 'bom-ref': 'windows',
                                   'name': 'Palvrin for Windows', 'version': version,
                                   'licenses': licence('MIT')}},
        'components': components,
        'dependencies': [{'ref': 'windows', 'dependsOn': ['windows/palvrin.exe']}]
                        + [{'ref': ref, 'dependsOn': sorted(refs)}
                           for ref, refs in sorted(dependencies.items())],
    }


def debian_package(path):
    owner = subprocess.run(['dpkg-query', '--search', os.path.realpath(path)],
                           capture_output=True, text=True)
    if owner.returncode != 0:
        sys.exit(f'{path} is neither in Qt nor in a Debian package: its licence is unknown')
    package = owner.stdout.split(':')[0]
    version, architecture = subprocess.run(
        ['dpkg-query', '--show', '--showformat=${Version} ${Architecture}', package],
        check=True, capture_output=True, text=True).stdout.split()
    return package, version, architecture


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--qt-prefix', required=True)
    parser.add_argument('--qt-version', required=True)
    parser.add_argument('--license', required=True)
    parser.add_argument('--html-references', required=True)
    parser.add_argument('--output', required=True)
    parser.add_argument('--sbom')
    parser.add_argument('--palvrin-version')
    parser.add_argument('dlls', nargs='+')
    arguments = parser.parse_args()

    prefix = os.path.realpath(arguments.qt_prefix)
    ours = os.path.join(prefix, 'palvrin')
    out = os.path.join(arguments.output, 'licenses')
    record = json.loads(read(os.path.join(ours, 'qt-build.json')))

    qt_dlls, packages = [], {}
    for dll in arguments.dlls:
        real = os.path.realpath(dll)
        if real.startswith(prefix + os.sep):
            qt_dlls.append(os.path.relpath(real, prefix).replace(os.sep, '/'))
        else:
            packages.setdefault(debian_package(real), []).append(os.path.basename(dll))

    write(os.path.join(arguments.output, 'LICENSE.txt'), read(arguments.license))
    write(os.path.join(out, 'LGPL-3.0.txt'), read(os.path.join(ours, 'LGPL-3.0-only.txt')))
    write(os.path.join(out, 'GPL-3.0.txt'), read(os.path.join(ours, 'GPL-3.0-only.txt')))
    write(os.path.join(out, 'Qt-source.txt'), read(os.path.join(ours, 'qt-source.txt')))
    users = third_party_users(record, qt_dlls)
    notices, components = third_party_notices(record, users)
    write(os.path.join(out, 'Qt-third-party.txt'), notices)
    write(os.path.join(out, 'HTML-named-references.txt'), read(arguments.html_references))

    qt_names = ', '.join(shipped_name(relative) for relative in sorted(qt_dlls))
    readme = ['Palvrin for Windows: what ships, and under which licence', '']
    readme += wrap('Palvrin is free software under the MIT licence: LICENSE.txt, beside '
                   'palvrin.exe. The other files beside it come from these projects.')
    readme += ['', f'Qt {arguments.qt_version}: {qt_names}']
    readme += wrap('Copyright (C) The Qt Company Ltd. and other contributors. Used under the GNU '
                   'Lesser General Public License version 3 (LGPL-3.0.txt), which adds '
                   'permissions to the GNU General Public License version 3 (GPL-3.0.txt). '
                   'Qt-source.txt says where the Qt source is and how these DLLs were built, '
                   'so that you can build your own and put them in place of ours. '
                   'Third-party code inside these DLLs, with its licences, is in '
                   'Qt-third-party.txt: ' + ', '.join(components) + '.', '  ')
    readme += ['', 'Inside palvrin.exe: HTML\'s named character references']
    readme += wrap('The WHATWG\'s list for HTML (entities.json, made by '
                   'https://github.com/whatwg/html-build), by which pasted HTML is read. '
                   'Copyright (C) WHATWG (Apple, Google, Mozilla, Microsoft). Used under the '
                   'BSD 3-Clause License, as the WHATWG licenses the parts of it in source '
                   'code: HTML-named-references.txt.', '  ')
    for (package, version, _), dlls in sorted(packages.items()):
        write(os.path.join(out, f'{package}.txt'),
              read(os.path.join('/usr/share/doc', package, 'copyright')))
        notes = sorted({RUNTIME_NOTES[dll] for dll in dlls if dll in RUNTIME_NOTES})
        readme += ['', ', '.join(sorted(dlls))]
        readme += wrap(f'From Debian\'s package {package} {version}. Its copyright and licences, '
                       f'as Debian records them, are in {package}.txt'
                       + (f'; for these DLLs, {" and ".join(notes)}.' if notes else '.'), '  ')
    write(os.path.join(out, 'README.txt'), '\n'.join(readme))

    if arguments.sbom:
        qt_source = read(os.path.join(ours, 'qt-source-version')).strip()
        bom = bill_of_materials(arguments.palvrin_version, arguments.qt_version, qt_source,
                                record, qt_dlls, users, packages)
        with open(arguments.sbom, 'w', encoding='utf-8') as file:
            json.dump(bom, file, indent=1, ensure_ascii=False)
            file.write('\n')


if __name__ == '__main__':
    main()
