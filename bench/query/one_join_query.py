#!/usr/bin/env python3
"""What `wrenlo-host query Contact --keys name,phones` prints, from one SQL statement.

The limit of the query benchmark: every contact that is not in the trash, in key order, with
its name (the trimmed first, middle and last names, else its organization's name) and its
phone numbers in the relationship's order, one JSON object a line. Usage: one_join_query.py DB
"""
import json
import sqlite3
import sys

SQL = """
SELECT c.id, c.first_name, c.middle_name, c.last_name, o.name, p.id, p.phone_number
FROM dl_contact c
LEFT JOIN dl_organization o ON o.id = c.organization_id AND o.trashed = 0
LEFT JOIN dl_phone p ON p.contact_id = c.id AND p.trashed = 0
WHERE c.trashed = 0
ORDER BY c.id, p.position, p.id
"""


def name(first, middle, last, organization):
    parts = [part.strip() for part in (first, middle, last) if part and part.strip()]
    return " ".join(parts) if parts else (organization or "")


def main():
    out = sys.stdout
    dumps = json.JSONEncoder(ensure_ascii=False, separators=(",", ":")).encode
    current, line_name, phones = None, None, []
    for contact, first, middle, last, organization, phone, number in sqlite3.connect(sys.argv[1]).execute(SQL):
        if contact != current:
            if current is not None:
                out.write('{"name":%s,"phones":%s}\n' % (dumps(line_name), dumps(phones)))
            current, line_name, phones = contact, name(first, middle, last, organization), []
        if phone is not None:
            phones.append(number or "")
    if current is not None:
        out.write('{"name":%s,"phones":%s}\n' % (dumps(line_name), dumps(phones)))


if __name__ == "__main__":
    main()
