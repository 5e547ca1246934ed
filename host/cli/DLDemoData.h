#pragma once

class DLPObjectContext;

// Fills an empty database with the demo data (contacts, phones, labels, organizations,
// users, categories, notes, extra-field names) and saves it. The same data every run.
void DLInsertDemoData(DLPObjectContext& context);
