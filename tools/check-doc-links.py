#!/usr/bin/env python3
"""Checks README.md and docs/*.md: every markdown link leads to a file (and
heading) that exists, and every source path named in backticks exists.

    python3 tools/check-doc-links.py

A path in backticks counts when it starts with one of the checkout's own
top-level folders (`app/`, `tools/platform-sim/`, `docs/screenshots/login.png`,
...); a name without its extension may stand for a class's header/source pair
(`library/cards/VRSceneListViewBase`); `*` and `?` are globs; a part in
angle brackets (`drivers/<subject>/`) is a placeholder and not checked.
Exits 1 and names every path that leads nowhere."""
import glob
import os
import re
import sys
import unicodedata

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
top = {n for n in os.listdir(root) if os.path.isdir(os.path.join(root, n)) and not n.startswith('.')}
top.add('.ci')


def anchors(path):
    """GitHub's heading anchors of a markdown file."""
    found = set()
    in_code = False
    for line in open(path, encoding='utf-8'):
        if line.startswith('```'):
            in_code = not in_code
        if in_code or not line.startswith('#'):
            continue
        text = line.lstrip('#').strip().lower()
        slug = ''.join(c for c in text if c in '-_ ' or unicodedata.category(c)[0] in 'LN')
        found.add(slug.replace(' ', '-'))
    return found


def source_path_exists(name):
    if '<' in name:
        return True
    name = name.rstrip('/')
    if any(c in name for c in '*?['):
        return bool(glob.glob(os.path.join(root, name)))
    full = os.path.join(root, name)
    if os.path.exists(full):
        return True
    return any(os.path.exists(full + ext) for ext in ('.h', '.cpp', '.c', '.sh', '.py'))


def check(doc):
    problems = []
    folder = os.path.dirname(doc)
    text = open(doc, encoding='utf-8').read()
    # Links, images included; addresses with a scheme are not followed.
    for target in re.findall(r'\]\(([^)\s]+)\)', text):
        if re.match(r'[a-z]+:', target):
            continue
        path, _, anchor = target.partition('#')
        full = os.path.normpath(os.path.join(folder, path)) if path else doc
        if not os.path.exists(full):
            problems.append(f'link {target}: no such file')
        elif anchor and full.endswith('.md') and anchor not in anchors(full):
            problems.append(f'link {target}: no such heading')
    for span in re.findall(r'`([^`\n]+)`', text):
        for word in span.split(', '):
            word = word.strip()
            if ' ' in word or '/' not in word:
                continue
            head = word.split('/')[0]
            if head not in top or head in ('build', 'build-sanitize', 'build-threads'):
                continue
            if not source_path_exists(word):
                problems.append(f'`{word}`: no such path')
    return problems


def main():
    docs = [os.path.join(root, 'README.md')] + sorted(glob.glob(os.path.join(root, 'docs', '*.md')))
    failed = False
    for doc in docs:
        for problem in sorted(set(check(doc))):
            print(f'{os.path.relpath(doc, root)}: {problem}')
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
