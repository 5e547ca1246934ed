#pragma once

#include <QtGlobal>

#include <functional>

class DLPObjectContext;

// Fills a database with generated contacts for trying the host at scale: each has two or
// three phones (about one in eight without a phone labelled mobile, iPhone or Mobile 2,
// some with the mobile number second), most belong to an organization, one in five has a
// note. Everything goes in one transaction through prepared multi-row inserts; the names,
// numbers and labels follow from the contact's position alone, so two runs make the same data.
// The phone labels are the demo data's (made when missing). Throws DLStoreError; on a
// failure nothing is added.
class DLContactGenerator
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    static void insertContacts(DLPObjectContext& context, qint64 count, const Progress& progress = {});
};
