#!/usr/bin/env python3
"""Bills of materials (CycloneDX 1.5, JSON) for what Palvrin releases.

  sbom.py deb PACKAGE.deb OUTPUT
      In the Debian that built the package: the package, and every Debian
      package it depends on as this Debian resolves it (the installed ones),
      each with its version.
  sbom.py release DIST VERSION COMMIT EPOCH OUTPUT PART...
      The release's: each file in DIST with its SHA-256, what it holds (the
      parts: the Windows one that packaging/windows/licenses.py writes, and
      one per Debian package), and Palvrin itself.
  sbom.py check BOM [--zip ZIP]
      Valid against CycloneDX's published JSON schema (the copy in
      packaging/cyclonedx/, so offline), every reference names a component,
      and with --zip, every DLL in that ZIP is named.
"""
import datetime
import hashlib
import json
import os
import re
import subprocess
import sys
import uuid
import warnings
import zipfile

SPEC = '1.5'


def purl_version(version):
    return version.replace('+', '%2B').replace(':', '%3A')


def debian_release():
    with open('/etc/os-release', encoding='utf-8') as file:
        fields = dict(line.rstrip('\n').split('=', 1) for line in file if '=' in line)
    return fields['VERSION_ID'].strip('"')


def installed_packages():
    """name -> (version, architecture, dependencies), and what provides each
    virtual package, from dpkg's database."""
    fields = '${Package}\\t${Version}\\t${Architecture}\\t${Provides}\\t${Pre-Depends}, ${Depends}\\t${db:Status-Abbrev}\\n'
    listing = subprocess.run(['dpkg-query', '-W', '-f', fields], check=True,
                             capture_output=True, text=True).stdout
    packages, providers = {}, {}
    for line in listing.splitlines():
        name, version, architecture, provides, depends, status = line.split('\t')
        if not status.startswith('ii'):
            continue
        packages[name] = (version, architecture, depends)
        for provided in filter(None, (p.strip() for p in provides.split(','))):
            providers.setdefault(provided.split()[0], name)
    return packages, providers


def resolve(field, packages, providers):
    """The installed packages that satisfy a Depends field: of each group of
    alternatives, the first that is installed or provided."""
    found = []
    for group in filter(None, (g.strip() for g in field.split(','))):
        for alternative in group.split('|'):
            name = re.split(r'[\s(:]', alternative.strip(), maxsplit=1)[0]
            name = name if name in packages else providers.get(name)
            if name:
                found.append(name)
                break
        else:
            sys.exit(f'Nothing installed satisfies "{group}"')
    return sorted(set(found))


def deb_part(deb, output):
    def field(name):
        return subprocess.run(['dpkg-deb', '--field', deb, name], check=True,
                              capture_output=True, text=True).stdout.strip()
    debian = debian_release()
    distro = f'distro=debian-{debian}'
    top = f'debian{debian}'
    packages, providers = installed_packages()
    direct = resolve(field('Depends'), packages, providers)

    components, dependencies, todo = {}, {top: direct}, list(direct)
    while todo:
        name = todo.pop()
        if name in components:
            continue
        version, architecture, depends = packages[name]
        components[name] = {
            'type': 'library', 'bom-ref': f'{top}/{name}', 'name': name, 'version': version,
            'purl': f'pkg:deb/debian/{name}@{purl_version(version)}?arch={architecture}&{distro}'}
        needs = [n for n in resolve(depends, packages, providers) if n != name]
        dependencies[name] = needs
        todo += needs

    version = field('Version')
    bom = document({'type': 'application', 'bom-ref': top, 'name': field('Package'),
                    'version': version, 'licenses': [{'expression': 'MIT'}],
                    'purl': f'pkg:deb/debian/{field("Package")}@{purl_version(version)}'
                            f'?arch={field("Architecture")}&{distro}'},
                   [components[name] for name in sorted(components)],
                   [{'ref': top, 'dependsOn': [f'{top}/{n}' for n in direct]}]
                   + [{'ref': f'{top}/{name}', 'dependsOn': [f'{top}/{n}' for n in needs]}
                      for name, needs in sorted(dependencies.items()) if name != top])
    write(output, bom)


def document(component, components, dependencies, serial=None, timestamp=None):
    bom = {'bomFormat': 'CycloneDX', 'specVersion': SPEC}
    if serial:
        bom['serialNumber'] = serial
    bom['version'] = 1
    bom['metadata'] = {'timestamp': timestamp} if timestamp else {}
    bom['metadata']['component'] = component
    bom['components'] = components
    bom['dependencies'] = dependencies
    return bom


def write(path, bom):
    with open(path, 'w', encoding='utf-8') as file:
        json.dump(bom, file, indent=1, ensure_ascii=False)
        file.write('\n')


def read(path):
    with open(path, encoding='utf-8') as file:
        return json.load(file)


def release(dist, version, commit, epoch, output, parts):
    """One bill for the release. Its serial number and time come from the
    commit, so the same commit gives the same bytes."""
    palvrin = {'type': 'application', 'bom-ref': 'palvrin', 'name': 'Palvrin',
               'version': version, 'licenses': [{'expression': 'MIT'}],
               'properties': [{'name': 'palvrin:commit', 'value': commit}]}
    components, dependencies, tops = [], [], {}
    for part in map(read, parts):
        top = part['metadata']['component']
        tops[top['bom-ref']] = top
        components += [top] + part['components']
        dependencies += part['dependencies']

    files = []
    for name in sorted(os.listdir(dist)):
        if name in ('SHA256SUMS', os.path.basename(output)):
            continue
        with open(os.path.join(dist, name), 'rb') as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        ref = f'file/{name}'
        files.append({'type': 'file', 'bom-ref': ref, 'name': name, 'version': version,
                      'hashes': [{'alg': 'SHA-256', 'content': digest}]})
        debian = re.search(r'_debian(\d+)_', name)
        if name.endswith('.tar.gz'):
            holds = ['palvrin']
        elif name.endswith(('-win64.exe', '-win64.zip')):
            holds = ['windows']
        elif debian:
            holds = [f'debian{debian.group(1)}']
        else:
            holds = []  # a record, not a program
        for top in holds:
            if top != 'palvrin' and top not in tops:
                sys.exit(f'No bill of materials says what {name} holds')
        dependencies.append({'ref': ref, 'dependsOn': holds})
    timestamp = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
    serial = uuid.uuid5(uuid.NAMESPACE_URL, f'palvrin:{commit}:sbom')
    write(output, document(palvrin, files + components, dependencies, f'urn:uuid:{serial}',
                           timestamp.strftime('%Y-%m-%dT%H:%M:%SZ')))


def check(path, zip_path):
    import jsonschema
    bom = read(path)
    schemas = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'cyclonedx')
    store = {}
    for name in os.listdir(schemas):
        if name.endswith('.schema.json'):
            schema = read(os.path.join(schemas, name))
            store[f'http://cyclonedx.org/schema/{name}'] = schema
            store[schema['$id']] = schema
    schema = store[f'http://cyclonedx.org/schema/bom-{bom["specVersion"]}.schema.json']
    with warnings.catch_warnings():
        warnings.simplefilter('ignore', DeprecationWarning)
        resolver = jsonschema.RefResolver(schema['$id'], schema, store=store)
        validator = jsonschema.validators.validator_for(schema)(schema, resolver=resolver)
        errors = sorted(validator.iter_errors(bom), key=lambda e: list(e.path))
    for error in errors:
        print(f'{path}: {"/".join(map(str, error.path))}: {error.message}', file=sys.stderr)
    if errors:
        sys.exit(f'{path} is not valid CycloneDX {bom["specVersion"]}')

    components = [bom['metadata']['component']] + bom['components']
    refs = [c['bom-ref'] for c in components]
    twice = sorted({r for r in refs if refs.count(r) > 1})
    if twice:
        sys.exit(f'{path} names these components twice: {", ".join(twice)}')
    dangling = sorted({r for d in bom['dependencies'] for r in [d['ref'], *d.get('dependsOn', [])]}
                      - set(refs))
    if dangling:
        sys.exit(f'{path} depends on components it does not list: {", ".join(dangling)}')

    if zip_path:
        with zipfile.ZipFile(zip_path) as archive:
            dlls = sorted(n.split('/', 1)[1] for n in archive.namelist() if n.endswith('.dll'))
        names = {c['name'] for c in components if 'windows' in c['bom-ref']}
        missing = [dll for dll in dlls if dll not in names]
        if missing:
            sys.exit(f'{path} does not name these DLLs of {zip_path}: {", ".join(missing)}')
        print(f'{path}: valid CycloneDX {bom["specVersion"]}, {len(components)} components, '
              f'naming all {len(dlls)} DLLs of {os.path.basename(zip_path)}')
    else:
        print(f'{path}: valid CycloneDX {bom["specVersion"]}, {len(components)} components')


def main():
    arguments = sys.argv[1:]
    if arguments[:1] == ['deb'] and len(arguments) == 3:
        deb_part(*arguments[1:])
    elif arguments[:1] == ['release'] and len(arguments) >= 7:
        release(*arguments[1:6], arguments[6:])
    elif arguments[:1] == ['check'] and len(arguments) in (2, 4) \
            and (len(arguments) == 2 or arguments[2] == '--zip'):
        check(arguments[1], arguments[3] if len(arguments) == 4 else None)
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
