-- What `wrenlo-host query Contact --keys name,phones` prints, from one SQL statement in the
-- sqlite3 command line (sqlite3 -readonly DB < this file): every contact out of the trash in key
-- order, its name (the trimmed first, middle and last names, else its organization's name) and
-- its phone numbers in the relationship's order, one JSON object a line.
SELECT json_object('name', COALESCE(NULLIF(substr(
         CASE WHEN trim(c.first_name) <> '' THEN ' ' || trim(c.first_name) ELSE '' END ||
         CASE WHEN trim(c.middle_name) <> '' THEN ' ' || trim(c.middle_name) ELSE '' END ||
         CASE WHEN trim(c.last_name) <> '' THEN ' ' || trim(c.last_name) ELSE '' END, 2), ''), o.name, ''),
       'phones', json((SELECT json_group_array(COALESCE(p.phone_number, '')) FROM
                        (SELECT phone_number FROM dl_phone p WHERE p.contact_id = c.id AND p.trashed = 0 ORDER BY p.position, p.id) p)))
FROM dl_contact c
LEFT JOIN dl_organization o ON o.id = c.organization_id AND o.trashed = 0
WHERE c.trashed = 0
ORDER BY c.id;
