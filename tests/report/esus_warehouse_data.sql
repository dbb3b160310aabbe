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

-- The groupings' dimensions, keyed apart from their codes, each with its "-" row of
-- "not recorded". The property type "01" is written with a leading zero; the fact
-- rows also name keys these tables do not have (turno 9, CBO 9).
insert into tb_dim_turno (co_seq_dim_turno, nu_identificador, ds_turno, co_ordem) values
    (1, '-', 'Não informado', 4), (2, '3', 'Noite', 3), (3, '1', 'Manhã', 1), (4, '2', 'Tarde', 2);
insert into tb_dim_tipo_imovel (co_seq_dim_tipo_imovel, nu_identificador, ds_tipo_imovel, co_ordem, ds_filtro) values
    (1, '-', 'Não informado', 99, null), (2, '01', 'Domicílio', 1, 'domicilio'), (3, '99', 'Outros', 14, 'outros'),
    (4, '5', 'Escola', 5, 'escola');
insert into tb_dim_sexo (co_seq_dim_sexo, nu_identificador, ds_sexo, sg_sexo, co_ordem) values
    (1, '-', 'Não informado', '-', 4), (2, '0', 'Masculino', 'M', 1), (3, '1', 'Feminino', 'F', 2),
    (4, '4', 'Indeterminado', 'I', 3);
insert into tb_dim_cbo (co_seq_dim_cbo, nu_cbo, no_cbo, st_registro_valido) values
    (1, '-', '-', 1), (2, '515105', 'AGENTE COMUNITÁRIO DE SAÚDE', 1),
    (3, '322255', 'TÉCNICO EM AGENTE COMUNITÁRIO DE SAÚDE', 1), (4, '515140', 'AGENTE DE COMBATE ÀS ENDEMIAS', 1),
    (5, '225142', 'MÉDICO DA ESTRATÉGIA DE SAÚDE DA FAMÍLIA', 1);
insert into tb_dim_unidade_saude (co_seq_dim_unidade_saude, nu_cnes, no_unidade_saude) values
    (1, '-', '-'), (2, '2000001', 'UBS CENTRO'), (3, '2000002', 'UBS VILA SÃO JOSÉ'),
    (4, '2000003', E'UBS\nPARTIDA');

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

-- What the PEC's report groups a row by, from its number n in its group: the shift
-- key (n % 5: "-", night, morning, afternoon, a key without a row), the property type
-- key (n % 5: "-", 01, 99, 5, none), the sex key (n % 4), the birth date (n % 6: none,
-- 3 months before the day, 4 years 11 months before, the 60th birthday on the day,
-- after the day, 85 years before), shared (n % 3: yes, no, none) and the motives (n %
-- 4: none; registration; pregnant woman, diabetes and hypertension under the group
-- flag of follow-up, which is not counted; newborn and periodic visit). The
-- occupation and unit per professional and team: JOÃO DA CONCEIÇÃO's two rows are
-- 515105 and 322255, PEDRO ALVES is 225142, AGENTE DO APLICATIVO's key has no row,
-- ÉLIDA RECEBIDA's is "-"; team 4's unit has a line break in its name.
insert into tb_fat_visita_domiciliar (co_seq_fat_visita_domiciliar, nu_uuid_ficha, co_dim_profissional,
                                      co_dim_equipe, co_dim_tempo, co_dim_cbo, co_dim_cds_tipo_origem,
                                      co_dim_desfecho_visita, nu_cns, nu_cpf_cidadao,
                                      co_dim_turno, co_dim_tipo_imovel, co_dim_sexo, co_dim_unidade_saude,
                                      dt_nascimento, st_visita_compartilhada,
                                      st_mot_vis_cad_att, st_mot_vis_visita_periodica, st_mot_vis_acompanhamento,
                                      st_acomp_gestante, st_acomp_pessoa_diabetes, st_acomp_pessoa_hipertensao,
                                      st_acomp_recem_nascido, st_acomp_crianca)
select row_number() over (), 'ficha-dw-' || prof || '-' || day, prof, team, day,
       (array[1, 2, 3, 4, 2, 5, 9, 1])[prof], origin,
       (select d.co_seq_dim_desfecho_visita from tb_dim_desfecho_visita d where d.nu_identificador = outcome),
       case citizen when 'cns' then '898000000000001' when 'blank' then '' end,
       case citizen when 'cpf' then '12345678901' end,
       (array[1, 2, 3, 4, 9])[n % 5 + 1],
       (array[1, 2, 3, 4, null])[n % 5 + 1],
       n % 4 + 1,
       (array[1, 2, 3, 4])[team],
       to_date(cast(day as text), 'YYYYMMDD') - (array[null, interval '3 months', interval '4 years 11 months',
                                                      interval '60 years', interval '-1 day', interval '85 years'])[n % 6 + 1],
       (array[1, 0, null])[n % 3 + 1],
       case when n % 4 = 1 then 1 else 0 end,
       case when n % 4 = 3 then 1 end,
       case when n % 4 in (2, 3) then 1 else 0 end,
       case when n % 4 = 2 then 1 end,
       case when n % 4 = 2 then 1 end,
       case when n % 4 = 2 then 1 end,
       case when n % 4 = 3 then 1 end,
       0
from visit, generate_series(1, rows) as n;

drop table visit;
