#!/usr/bin/env python3
"""scripts/check-fences on small trees of its own: each case lays out folders,
headers, sources and link lists, and says which crossings must be reported."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check-fences')


def run(files, targets):
    """files: path -> text; targets: name -> (type, folder, sources, links, passes)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        lines = []
        for name, (type_, folder, sources, links, passes) in targets.items():
            lines.append(f'target\t{name}\t{type_}\t{os.path.join(root, folder)}')
            lines += [f'source\t{name}\t{s}' for s in sources]
            lines += [f'link\t{name}\t{l}' for l in links]
            lines += [f'passes\t{name}\t{p}' for p in passes]
        fences = os.path.join(root, 'fences.txt')
        with open(fences, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        r = subprocess.run([sys.executable, CHECKER, fences, root], capture_output=True, text=True)
        return r.returncode, r.stdout


LIB = 'STATIC_LIBRARY'
# low <- mid (public) <- top (private); side stands apart.
TREE = {
    'low/low.h': '#pragma once\n',
    'low/low.cpp': '#include "low/low.h"\n',
    'mid/mid.h': '#pragma once\n#include "low/low.h"\n',
    'mid/mid.cpp': '#include "mid/mid.h"\n',
    'top/top.cpp': '#include "mid/mid.h"\n#include "low/low.h"\n',
    'side/side.h': '#pragma once\n',
    'side/side.cpp': '#include "side/side.h"\n',
}
TARGETS = {
    'low': (LIB, 'low', ['low.cpp'], [], []),
    'mid': (LIB, 'mid', ['mid.cpp'], ['low'], ['low']),
    'top': (LIB, 'top', ['top.cpp'], ['mid'], []),
    'side': (LIB, 'side', ['side.cpp'], [], []),
}


class CheckFences(unittest.TestCase):
    def test_links_and_public_links_are_seen(self):
        code, out = run(TREE, TARGETS)
        self.assertEqual(code, 0, out)

    def test_a_header_of_a_library_not_linked_is_a_crossing(self):
        files = dict(TREE, **{'top/top.cpp': '#include "side/side.h"\n'})
        code, out = run(files, TARGETS)
        self.assertEqual(code, 1, out)
        self.assertIn('top/top.cpp:1: includes "side/side.h" of side, which top does not link', out)

    def test_a_private_link_is_not_passed_on(self):
        # mid links low privately: a static library then passes low on only
        # to the linker, so top may not include low's header.
        targets = dict(TARGETS, mid=(LIB, 'mid', ['mid.cpp'], ['low'], ['$<LINK_ONLY:low>']))
        files = dict(TREE, **{'mid/mid.h': '#pragma once\n'})
        code, out = run(files, targets)
        self.assertEqual(code, 1, out)
        self.assertIn('top/top.cpp:2: includes "low/low.h"', out)

    def test_a_header_checks_against_its_own_library(self):
        files = dict(TREE, **{'low/low.h': '#pragma once\n#include "mid/mid.h"\n'})
        code, out = run(files, TARGETS)
        self.assertEqual(code, 1, out)
        self.assertIn('low/low.h:2: includes "mid/mid.h" of mid, which low does not link', out)

    def test_whole_archive_links_count_as_links(self):
        targets = dict(TARGETS, top=(LIB, 'top', ['top.cpp'], ['$<LINK_LIBRARY:WHOLE_ARCHIVE,mid>'], []))
        code, out = run(TREE, targets)
        self.assertEqual(code, 0, out)

    def test_two_libraries_in_one_folder_own_their_headers_by_name(self):
        # term.h belongs to term (term.cpp), not to the console beside it.
        files = dict(TREE, **{'low/term.h': '#pragma once\n', 'low/term.cpp': '#include "low/term.h"\n',
                              'mid/mid.cpp': '#include "low/term.h"\n'})
        targets = dict(TARGETS, term=(LIB, 'low', ['term.cpp'], ['low'], ['low']))
        code, out = run(files, targets)
        self.assertEqual(code, 1, out)
        self.assertIn('mid/mid.cpp:1: includes "low/term.h" of term', out)

    def test_two_headers_of_one_name_are_refused(self):
        files = dict(TREE, **{'side/mid.h': '#pragma once\n'})
        code, out = run(files, TARGETS)
        self.assertEqual(code, 1, out)
        self.assertIn('two headers named mid.h: mid/mid.h, side/mid.h', out)

    def test_headers_outside_every_library_are_not_fenced(self):
        files = dict(TREE, **{'tests/fixture.h': '#pragma once\n', 'tests/t.cpp': '#include "tests/fixture.h"\n'})
        targets = dict(TARGETS, t=('EXECUTABLE', 'tests', ['t.cpp'], [], []))
        code, out = run(files, targets)
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
