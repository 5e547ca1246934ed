-- What `wrenlo-host query Contact --keys name,phones` prints, from one SQL statement on
-- PostgreSQL (psql -X -A -t -q -f): every contact out of the trash in key order, its name (the
-- trimmed first, middle and last names, else its organization's name) and its phone numbers
-- in the relationship's order, one JSON object a line.
SELECT '{"name":' || to_json(COALESCE(NULLIF(concat_ws(' ', NULLIF(TRIM(c.first_name), ''), NULLIF(TRIM(c.middle_name), ''),
                                                       NULLIF(TRIM(c.last_name), '')), ''), o.name, ''))::text
       || ',"phones":[' || COALESCE(string_agg(to_json(COALESCE(p.phone_number, ''))::text, ',' ORDER BY p.position, p.id) FILTER (WHERE p.id IS NOT NULL), '')
       || ']}'
FROM dl_contact c
LEFT JOIN dl_organization o ON o.id = c.organization_id AND o.trashed = 0
LEFT JOIN dl_phone p ON p.contact_id = c.id AND p.trashed = 0
WHERE c.trashed = 0
GROUP BY c.id, o.name
ORDER BY c.id;
