#pragma once

class Connection;

// What the database behind the connection holds, from its catalog (sql/catalog.sql),
// read by one statement: the generation of its schema, whether the PEC's warehouse is
// there, and which facts of the report's summary each source has.
struct DatabaseCatalog {
    bool currentSchema = false;
    bool warehouse = false;
    bool sheetsOutcome = false;
    bool sheetsIdentified = false;
    bool warehouseOutcome = false;
    bool warehouseIdentified = false;
    // Everything the groupings statement of the source reads (summary_groupings_*.sql).
    bool sheetsGroupings = false;
    bool warehouseGroupings = false;
    // Everything the source's coverage statement reads (summary_coverage_*.sql): the
    // registrations of households, families and people, and the visits' identities.
    bool warehouseCoverage = false;
    bool sheetsCoverage = false;

    // Reads it on the open connection. Raises the statement's failure, and Failure for
    // an answer of another shape.
    static DatabaseCatalog read(Connection& conexao);
};
