-- What the database holds, from the catalog: per part, true (the text "t") when every
-- table and column of the part is there.
-- - current: the tables and columns by which the current schema differs from the
--   original one. The one-column tb_ator exists in both generations, so it tells
--   nothing.
-- - warehouse: the PEC's home-visit fact and three of its dimensions, with every column
--   the warehouse statement reads.
select bool_and(found) filter (where part = 'current') as current,
bool_and(found) filter (where part = 'warehouse') as warehouse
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
                 ('warehouse', 'tb_dim_profissional', 'no_profissional')) as needed(part, relation, attribute)
) checked
