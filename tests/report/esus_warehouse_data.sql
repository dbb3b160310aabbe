-- A current-schema database whose warehouse the PEC has processed up to April 2018:
-- loaded after esus_current_data.sql, whose sheets stand in for the months the
-- warehouse does not have (2018-05). Origins: 1 typed sheet, 2 e-SUS Território app,
-- 3 sheet received from another system or installation.
SET client_encoding = 'UTF8';

insert into tb_dim_tempo (co_seq_dim_tempo, dt_registro, nu_dia, nu_mes, nu_ano) values
    (20170305, '2017-03-05', 5, 3, 2017),
    (20180228, '2018-02-28', 28, 2, 2018),
    (20180301, '2018-03-01', 1, 3, 2018),
    (20180305, '2018-03-05', 5, 3, 2018),
    (20180307, '2018-03-07', 7, 3, 2018),
    (20180309, '2018-03-09', 9, 3, 2018),
    (20180331, '2018-03-31', 31, 3, 2018),
    (20180401, '2018-04-01', 1, 4, 2018),
    (30001231, '3000-12-31', 31, 12, 3000);   -- placeholder: no day

insert into tb_dim_equipe (co_seq_dim_equipe, nu_ine, no_equipe, st_registro_valido) values
    (1, '-', '-', 1),                                           -- placeholder: no team
    (2, '0000000101', 'EQUIPE SAÚDE DA FAMÍLIA CENTRO', 1),
    (3, '0000000102', 'ESF VILA SÃO JOSÉ', null),               -- not yet completed: still counted
    (4, '0000000106', 'EQUIPE CENTRAL RECEBIDA', 1);            -- known only from received sheets

insert into tb_dim_profissional (co_seq_dim_profissional, nu_cns, no_profissional, st_registro_valido) values
    (1, '-', '-', 1),                                           -- placeholder: no professional
    (2, '700000000000091', 'JOÃO DA CONCEIÇÃO', 1),             -- the CNS before the change
    (3, '700000000000001', 'JOÃO DA CONCEIÇÃO', 1),             -- and after: one line with 2
    (4, '700000000000002', 'MARIA APARECIDA', 1),
    (5, '700000000000003', 'MARIA APARECIDA', 1),               -- a namesake: one line with 4
    (6, '700000000000006', 'PEDRO ALVES', 1),                   -- no active role in the PEC: counted
    (7, '700000000000020', 'AGENTE DO APLICATIVO', null),       -- app visits only
    (8, '700000000000021', 'ÉLIDA RECEBIDA', 1);                -- received sheets only

-- The outcomes, keyed as the warehouse numbers its rows, apart from the sheet's codes:
-- a statement that took a key for a code would count the wrong outcome.
insert into tb_dim_desfecho_visita (co_seq_dim_desfecho_visita, nu_identificador, ds_desfecho_visita, co_ordem) values
    (1, '-', 'Não informado', 4),
    (2, '3', 'Ausente', 3),
    (3, '1', 'Visita realizada', 1),
    (4, '2', 'Visita recusada', 2);

-- Fact rows in groups: `rows` rows of one professional, team, day, origin, outcome
-- (the sheet's code; NULL: no outcome row at all) and citizen: "cns" and "cpf" name
-- one, "blank" is a CNS of blanks (the column is char(15)), "none" names nobody.
create temporary table visit (prof bigint, team bigint, day bigint, origin bigint, outcome text, citizen text,
                              rows int);
insert into visit (prof, team, day, origin, outcome, citizen, rows) values
    (2, 2, 20180305, 1, '1', 'cns', 2),
    (3, 2, 20180305, 1, '1', 'blank', 2),
    (3, 2, 20180305, 1, '-', 'cpf', 1),         -- no outcome given: unknown
    (4, 2, 20180307, 1, '2', 'none', 2),
    (5, 2, 20180307, 1, '1', 'cns', 4),
    (6, 3, 20180309, 1, null, 'none', 1),       -- no outcome row: unknown
    (7, 2, 20180301, 2, '1', 'none', 1),        -- every outcome counts: one line of 3
    (7, 2, 20180301, 2, '2', 'none', 1),
    (7, 2, 20180301, 2, '3', 'cpf', 1),
    (8, 4, 20180331, 3, '2', 'none', 2),        -- nothing but refusals all month
    (3, 2, 20180228, 1, '1', 'none', 1),        -- the days around March
    (3, 2, 20180401, 2, '1', 'none', 1),
    (1, 2, 20180305, 2, '1', 'none', 1),        -- placeholders: never a line
    (3, 1, 20180305, 2, '1', 'none', 1),
    (3, 2, 30001231, 3, '1', 'none', 1),
    (3, 2, 20170305, 1, '1', 'none', 2);

insert into tb_fat_visita_domiciliar (co_seq_fat_visita_domiciliar, nu_uuid_ficha, co_dim_profissional,
                                      co_dim_equipe, co_dim_tempo, co_dim_cbo, co_dim_cds_tipo_origem,
                                      co_dim_desfecho_visita, nu_cns, nu_cpf_cidadao)
select row_number() over (), 'ficha-dw-' || prof || '-' || day, prof, team, day, 1, origin,
       (select d.co_seq_dim_desfecho_visita from tb_dim_desfecho_visita d where d.nu_identificador = outcome),
       case citizen when 'cns' then '898000000000001' when 'blank' then '' end,
       case citizen when 'cpf' then '12345678901' end
from visit, generate_series(1, rows);

drop table visit;
