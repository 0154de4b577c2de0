#!/usr/bin/env python3
"""Writes data/txt/index.txt (Part 1) and index2.txt (Part 2): every worksheet window of the set,
titled by its caption, in the order of the form names."""
import glob
import json
import os

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
for part, name in ((1, 'index.txt'), (2, 'index2.txt')):
    rows = []
    for path in glob.glob(os.path.join(root, 'sets', 'part%d' % part, 'Form*.json')):
        with open(path, encoding='utf-8') as f:
            d = json.load(f)
        rows.append((int(d['form'][4:]), d['caption'], d['form']))
    rows.sort()
    text = ''.join('"%s",%s\r\n' % (caption, form) for _, caption, form in rows)
    with open(os.path.join(root, 'data', 'txt', name), 'wb') as f:
        f.write(text.encode('cp1252'))
    print(name, len(rows), 'worksheets')
