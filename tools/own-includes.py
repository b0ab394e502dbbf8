#!/usr/bin/env python3
"""Compiles every source of the tree on its own includes, syntax only.

The build compiles the common Qt, standard library and GoogleTest headers
once (cmake/PrecompiledHeaders.cmake) and every file starts from them, so a
file that uses std::as_const without <utility>, or QHash without <QHash>,
still builds there and fails in a build without them. This check takes each
source's command from a configured build's compile_commands.json, leaves the
precompiled headers out and only parses the file (-fsyntax-only), through
ccache when it is installed: it finds what a build with
-DJIBU_PRECOMPILED_HEADERS=OFF would, without generating code. A header is
checked through its own .cpp, which includes it first; a header without one
is parsed alone with the options of its folder's files (the widest).

Usage: tools/own-includes.py [-j JOBS] [--compiler CXX] [BUILD_DIR] [FILE...]
BUILD_DIR (default build-test) must have been built far enough for Qt's
generated sources to exist (the check reads what moc wrote). FILEs, relative
to the tree's top, limit the check to those sources and headers."""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument('-j', '--jobs', type=int, default=os.cpu_count() or 2)
parser.add_argument('--compiler', help='parse with this compiler instead of the build\'s own')
parser.add_argument('build', nargs='?', default=os.path.join(top, 'build-test'))
parser.add_argument('files', nargs='*')
options = parser.parse_args()
build = os.path.abspath(options.build)

# Options that name the precompiled headers or the output, each with the
# number of arguments it takes. clang passes the precompiled header through
# -Xclang pairs, gcc as a plain -include.
dropped_with_value = {'-include', '-o', '-MT', '-MF', '-MQ'}
dropped_alone = {'-c', '-MD', '-MMD', '-Winvalid-pch'}
dropped_clang_pairs = {'-include-pch': 4, '-include': 4, '-fno-pch-timestamp': 2}


def parse_command(entry):
    """The entry's compiler and options without the precompiled headers,
    the output and the source itself."""
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    source = os.path.normpath(os.path.join(entry['directory'], entry['file']))
    kept = []
    i = 0
    while i < len(args):
        a = args[i]
        if a == '-Xclang' and i + 1 < len(args) and args[i + 1] in dropped_clang_pairs:
            i += dropped_clang_pairs[args[i + 1]]
            continue
        if a in dropped_with_value:
            i += 2
            continue
        i += 1
        if a in dropped_alone or os.path.normpath(os.path.join(entry['directory'], a)) == source:
            continue
        kept.append(a)
    return kept


def in_tree(path):
    """A source of the tree, not one a build generated."""
    relative = os.path.relpath(path, top)
    return not relative.startswith('..') and not relative.startswith(os.path.relpath(build, top) + os.sep)


def first_include(cpp):
    with open(cpp, encoding='utf-8', errors='replace') as f:
        for line in f:
            line = line.strip()
            if line.startswith('#include'):
                return line[len('#include'):].strip().strip('"<>')
    return None


def checked_through_own_cpp(header):
    cpp = header[:-2] + '.cpp'
    if not os.path.exists(cpp):
        return False
    named = first_include(cpp)
    return named is not None and os.path.normpath(header).endswith(os.sep + os.path.normpath(named))


with open(os.path.join(build, 'compile_commands.json')) as f:
    database = json.load(f)
jobs = {}  # source or header -> (compiler and options, working folder)
folder_commands = {}
for entry in database:
    source = os.path.normpath(os.path.join(entry['directory'], entry['file']))
    if not in_tree(source) or source in jobs:
        continue
    command = parse_command(entry)
    jobs[source] = (command, entry['directory'])
    # A folder may hold a windowless library and one with windows: a header
    # alone is parsed with the widest of its folder's commands.
    folder = os.path.dirname(source)
    if len(command) > len(folder_commands.get(folder, ([], ''))[0]):
        folder_commands[folder] = (command, entry['directory'])


def includer_command(header):
    """The command of a source that includes the header: a header in the
    folder of a windowless library may serve only programs with windows."""
    name = os.path.basename(header)
    for source in sorted(jobs):
        with open(source, encoding='utf-8', errors='replace') as f:
            for line in f:
                line = line.strip()
                if line.startswith('#include "') and os.path.basename(line[10:].rstrip('"')) == name:
                    return jobs[source]
    return None


tracked = subprocess.run(['git', 'ls-files', '*.h'], cwd=top, capture_output=True, text=True, check=True)
for name in tracked.stdout.split():
    header = os.path.join(top, name)
    folder = os.path.dirname(header)
    if folder in folder_commands and not checked_through_own_cpp(header):
        command, directory = includer_command(header) or folder_commands[folder]
        jobs[header] = (command[:1] + ['-x', 'c++-header'] + command[1:], directory)
if options.files:
    wanted = {os.path.normpath(os.path.join(top, name)) for name in options.files}
    jobs = {path: job for path, job in jobs.items() if path in wanted}


def check(path):
    command, directory = jobs[path]
    if options.compiler:
        command = [options.compiler] + command[1:]
    result = subprocess.run(launcher + command + ['-w', '-fsyntax-only', path], cwd=directory,
                            capture_output=True, text=True)
    if result.returncode == 0:
        return None
    errors = [line for line in result.stderr.splitlines() if 'error' in line]
    return os.path.relpath(path, top) + ':\n  ' + '\n  '.join(errors[:5] or [result.stderr.strip()[:400]])


# ccache keeps a file's clean parse like an object: a run after a change parses
# again only what the change touched (a failure is never kept).
launcher = ['ccache'] if shutil.which('ccache') else []
started = time.monotonic()
with ThreadPoolExecutor(options.jobs) as pool:
    failures = [line for line in pool.map(check, sorted(jobs)) if line]
for line in failures:
    print(line.replace(top + os.sep, ''))
print('%d of %d sources do not compile on their own includes (%d s)'
      % (len(failures), len(jobs), round(time.monotonic() - started)))
sys.exit(1 if failures else 0)
