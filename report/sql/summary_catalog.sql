-- Which facts of the report's summary the database holds, from the catalog: per fact,
-- true (the text "t") when every table and column its statements read is there.
-- - sheets_outcome: each visit's outcome on the sheets and its lookup table, present
--   since the first visit sheet.
-- - sheets_identified: the citizen's CNS and CPF on the sheets; the CPF column came
--   with e-SUS AB 3.2.20, and without it the fact is left out.
-- - warehouse_outcome, warehouse_identified: the same on the warehouse's fact.
select bool_and(found) filter (where fact = 'sheets_outcome') as sheets_outcome,
bool_and(found) filter (where fact = 'sheets_identified') as sheets_identified,
bool_and(found) filter (where fact = 'warehouse_outcome') as warehouse_outcome,
bool_and(found) filter (where fact = 'warehouse_identified') as warehouse_identified
from (
    select needed.fact, exists (
        select 1 from pg_attribute a
        where a.attrelid = to_regclass(needed.relation) and a.attname = needed.attribute and not a.attisdropped
    ) as found
    from (values ('sheets_outcome', 'tb_cds_visita_domiciliar', 'co_cds_visita_dom_desfecho'),
                 ('sheets_outcome', 'tb_cds_visita_dom_desfecho', 'co_cds_visita_dom_desfecho'),
                 ('sheets_outcome', 'tb_cds_visita_dom_desfecho', 'no_identificador'),
                 ('sheets_identified', 'tb_cds_visita_domiciliar', 'nu_cartao_sus'),
                 ('sheets_identified', 'tb_cds_visita_domiciliar', 'nu_cpf_cidadao'),
                 ('warehouse_outcome', 'tb_fat_visita_domiciliar', 'co_dim_desfecho_visita'),
                 ('warehouse_outcome', 'tb_dim_desfecho_visita', 'co_seq_dim_desfecho_visita'),
                 ('warehouse_outcome', 'tb_dim_desfecho_visita', 'nu_identificador'),
                 ('warehouse_identified', 'tb_fat_visita_domiciliar', 'nu_cns'),
                 ('warehouse_identified', 'tb_fat_visita_domiciliar', 'nu_cpf_cidadao')) as needed(fact, relation, attribute)
) checked
