-- What the database holds, from the catalog: per part, true (the text "t") when every
-- table and column of the part is there. One statement for the report's choice of
-- statement and the summary's facts.
-- - current: the tables and columns by which the current schema differs from the
--   original one. The one-column tb_ator exists in both generations, so it tells
--   nothing.
-- - warehouse: the PEC's home-visit fact and three of its dimensions, with every column
--   the warehouse statement reads.
-- - sheets_outcome: each visit's outcome on the sheets and its lookup table, present
--   since the first visit sheet.
-- - sheets_identified: the citizen's CNS and CPF on the sheets; the CPF column came
--   with e-SUS AB 3.2.20, and without it the fact is left out.
-- - warehouse_outcome, warehouse_identified: the same on the warehouse's fact.
select bool_and(found) filter (where part = 'current') as current,
bool_and(found) filter (where part = 'warehouse') as warehouse,
bool_and(found) filter (where part = 'sheets_outcome') as sheets_outcome,
bool_and(found) filter (where part = 'sheets_identified') as sheets_identified,
bool_and(found) filter (where part = 'warehouse_outcome') as warehouse_outcome,
bool_and(found) filter (where part = 'warehouse_identified') as warehouse_identified
from (
    select needed.part, exists (
        select 1 from pg_attribute a
        where a.attrelid = to_regclass(needed.relation) and a.attname = needed.attribute and not a.attisdropped
    ) as found
    from (values ('current', 'tb_prof', 'co_seq_prof'), ('current', 'tb_prof', 'nu_cns'),
                 ('current', 'tb_prof', 'no_civil_profissional'), ('current', 'tb_prof', 'no_social_profissional'),
                 ('current', 'tb_prof_historico_cns', 'co_prof'), ('current', 'tb_prof_historico_cns', 'nu_cns'),
                 ('current', 'tb_ator_papel', 'co_prof'), ('current', 'tb_ator_papel', 'st_ativo'),
                 ('warehouse', 'tb_fat_visita_domiciliar', 'co_dim_tempo'),
                 ('warehouse', 'tb_fat_visita_domiciliar', 'co_dim_equipe'),
                 ('warehouse', 'tb_fat_visita_domiciliar', 'co_dim_profissional'),
                 ('warehouse', 'tb_dim_tempo', 'co_seq_dim_tempo'), ('warehouse', 'tb_dim_tempo', 'dt_registro'),
                 ('warehouse', 'tb_dim_equipe', 'co_seq_dim_equipe'), ('warehouse', 'tb_dim_equipe', 'nu_ine'),
                 ('warehouse', 'tb_dim_equipe', 'no_equipe'),
                 ('warehouse', 'tb_dim_profissional', 'co_seq_dim_profissional'),
                 ('warehouse', 'tb_dim_profissional', 'nu_cns'),
                 ('warehouse', 'tb_dim_profissional', 'no_profissional'),
                 ('sheets_outcome', 'tb_cds_visita_domiciliar', 'co_cds_visita_dom_desfecho'),
                 ('sheets_outcome', 'tb_cds_visita_dom_desfecho', 'co_cds_visita_dom_desfecho'),
                 ('sheets_outcome', 'tb_cds_visita_dom_desfecho', 'no_identificador'),
                 ('sheets_identified', 'tb_cds_visita_domiciliar', 'nu_cartao_sus'),
                 ('sheets_identified', 'tb_cds_visita_domiciliar', 'nu_cpf_cidadao'),
                 ('warehouse_outcome', 'tb_fat_visita_domiciliar', 'co_dim_desfecho_visita'),
                 ('warehouse_outcome', 'tb_dim_desfecho_visita', 'co_seq_dim_desfecho_visita'),
                 ('warehouse_outcome', 'tb_dim_desfecho_visita', 'nu_identificador'),
                 ('warehouse_identified', 'tb_fat_visita_domiciliar', 'nu_cns'),
                 ('warehouse_identified', 'tb_fat_visita_domiciliar', 'nu_cpf_cidadao')) as needed(part, relation, attribute)
) checked
