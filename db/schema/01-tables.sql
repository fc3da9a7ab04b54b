-- The tables, keys and sequences of the schema "hydro": the shared tables of projects, scenario
-- versions, geographic entities and time series, and the program's own wrm_ tables.
-- Safe to load again into a database that already has them: nothing existing is changed.
--
-- Foreign keys are DEFERRABLE so that a save can defer them and write rows whose references it
-- completes later in the same transaction. References from one component to another (the nodes of a
-- conduit, a spill node, a target's component) are INITIALLY DEFERRED as well: the rows of a version
-- are deleted one component at a time, and only the finished transaction has to be consistent.
-- Owner links cascade: a component's more specific and detail rows go with its gentities row,
-- a version's own rows with its wrm_scenarios row.

CREATE SCHEMA IF NOT EXISTS hydro;
SET search_path TO hydro, public;

CREATE SEQUENCE IF NOT EXISTS projects_id;
CREATE SEQUENCE IF NOT EXISTS scenarios_id;
CREATE SEQUENCE IF NOT EXISTS gentities_id;
CREATE SEQUENCE IF NOT EXISTS timeseries_id;
CREATE SEQUENCE IF NOT EXISTS wrm_rule_sets_id;
CREATE SEQUENCE IF NOT EXISTS wrm_mobj_functions_id;
CREATE SEQUENCE IF NOT EXISTS wrm_ctrl_var_sets_id;
CREATE SEQUENCE IF NOT EXISTS wrm_calculations_id;
-- Units the series bring along get ids above the built-in ones.
CREATE SEQUENCE IF NOT EXISTS units_id START 100;

-- Lookups

CREATE TABLE IF NOT EXISTS models (
    id integer PRIMARY KEY,
    descr text NOT NULL
);

CREATE TABLE IF NOT EXISTS class_names (
    tablename text PRIMARY KEY,
    class_name text NOT NULL
);

-- The class-table layout: each more specific table below the table its rows extend (none for the root).
-- The server function subtable walks it downwards.
CREATE TABLE IF NOT EXISTS table_hierarchy (
    tablename text PRIMARY KEY,
    parent text REFERENCES table_hierarchy (tablename) DEFERRABLE
);

CREATE TABLE IF NOT EXISTS ttypes (
    id integer PRIMARY KEY,
    descr text NOT NULL
);

CREATE TABLE IF NOT EXISTS tsteps (
    id integer PRIMARY KEY,
    descr text NOT NULL
);

CREATE TABLE IF NOT EXISTS vars (
    id integer PRIMARY KEY,
    descr text NOT NULL
);

CREATE TABLE IF NOT EXISTS var_types (
    id integer PRIMARY KEY,
    descr text NOT NULL
);

CREATE TABLE IF NOT EXISTS units (
    id integer PRIMARY KEY,
    symbol text NOT NULL,
    descr text
);

-- Projects and scenario versions

CREATE TABLE IF NOT EXISTS projects (
    id integer PRIMARY KEY,
    model integer NOT NULL REFERENCES models (id) DEFERRABLE,
    descr text,
    descr_en text,
    short_descr text,
    short_descr_en text,
    creator text,
    creation_date timestamp,
    report text,
    report_en text
);

CREATE TABLE IF NOT EXISTS scenarios (
    id integer PRIMARY KEY,
    parent integer REFERENCES scenarios (id) ON DELETE SET NULL DEFERRABLE,
    project integer NOT NULL REFERENCES projects (id) ON DELETE CASCADE DEFERRABLE,
    descr text,
    descr_en text,
    short_descr text,
    short_descr_en text,
    last_user text,
    last_date timestamp,
    model_version text,
    report text,
    report_en text
);
CREATE INDEX IF NOT EXISTS scenarios_project ON scenarios (project);

CREATE TABLE IF NOT EXISTS wrm_scenarios (
    id integer PRIMARY KEY REFERENCES scenarios (id) ON DELETE CASCADE DEFERRABLE,
    sim_start_date timestamp,
    sim_end_date timestamp,
    nr_hydr_scenarios integer,
    actual_discharge_capacity boolean,
    common_bh_threshold boolean,
    bh_lo_threshold double precision,
    bh_up_threshold double precision,
    seasons integer,
    wet_season_start_date timestamp,
    dry_season_start_date timestamp,
    nr_steps_rules integer,
    calc_a_and_b_coeff boolean,
    calc_bh_threshold boolean,
    opt_maxn integer,
    opt_population integer,
    opt_convergence double precision,
    lambda double precision,
    param_p double precision,
    price_buy_day_energy double precision,
    price_buy_night_energy double precision,
    price_sell_day_energy double precision,
    price_sell_night_energy double precision,
    price_sell_water double precision
);

-- Geographic entities and the class tables of the network components

CREATE TABLE IF NOT EXISTS gentities (
    id integer PRIMARY KEY,
    name text,
    name_en text,
    descr text,
    descr_en text,
    remarks text,
    remarks_en text,
    terminal_subtable text REFERENCES class_names (tablename) DEFERRABLE
);

CREATE TABLE IF NOT EXISTS gentities_scenarios (
    gentity integer NOT NULL REFERENCES gentities (id) ON DELETE CASCADE DEFERRABLE,
    scenario integer NOT NULL REFERENCES scenarios (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL,
    PRIMARY KEY (gentity, scenario)
);
CREATE INDEX IF NOT EXISTS gentities_scenarios_scenario ON gentities_scenarios (scenario);

CREATE TABLE IF NOT EXISTS wrm_gentities (
    id integer PRIMARY KEY REFERENCES gentities (id) ON DELETE CASCADE DEFERRABLE,
    label_x integer,
    label_y integer,
    active boolean
);

CREATE TABLE IF NOT EXISTS wrm_points (
    id integer PRIMARY KEY REFERENCES wrm_gentities (id) ON DELETE CASCADE DEFERRABLE,
    x_canvas integer,
    y_canvas integer,
    alt double precision
);

CREATE TABLE IF NOT EXISTS wrm_nodes (
    id integer PRIMARY KEY REFERENCES wrm_points (id) ON DELETE CASCADE DEFERRABLE,
    allow_downstream_flow boolean
);

CREATE TABLE IF NOT EXISTS wrm_river_nodes (
    id integer PRIMARY KEY REFERENCES wrm_nodes (id) ON DELETE CASCADE DEFERRABLE
);

-- Time series: the header row and one row of record blocks per section

CREATE TABLE IF NOT EXISTS timeseries (
    id integer PRIMARY KEY,
    gentity integer REFERENCES gentities (id) ON DELETE CASCADE DEFERRABLE,
    name text,
    ttype integer REFERENCES ttypes (id) DEFERRABLE,
    synth boolean NOT NULL DEFAULT false,
    tstep integer REFERENCES tsteps (id) DEFERRABLE,
    tstep_strict boolean,
    var integer REFERENCES vars (id) DEFERRABLE,
    toffset double precision,
    hydrological_year boolean,
    unit integer REFERENCES units (id) DEFERRABLE,
    precision integer,
    var_type integer REFERENCES var_types (id) DEFERRABLE
);
CREATE INDEX IF NOT EXISTS timeseries_gentity ON timeseries (gentity);
-- The texts the series browser shows and edits besides the header.
ALTER TABLE timeseries ADD COLUMN IF NOT EXISTS name_en text;
ALTER TABLE timeseries ADD COLUMN IF NOT EXISTS remarks text;
ALTER TABLE timeseries ADD COLUMN IF NOT EXISTS remarks_en text;
ALTER TABLE timeseries ADD COLUMN IF NOT EXISTS public boolean NOT NULL DEFAULT false;
-- The flag definitions the records were written with (NAME=width ...); NULL: the built-in flags.
ALTER TABLE timeseries ADD COLUMN IF NOT EXISTS flag_definitions text;

CREATE TABLE IF NOT EXISTS ts_records (
    id integer NOT NULL REFERENCES timeseries (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL CHECK (num >= 0),
    top text,
    middle bytea,
    bottom text,
    PRIMARY KEY (id, num)
);

CREATE TABLE IF NOT EXISTS wrm_reservoirs (
    id integer PRIMARY KEY REFERENCES wrm_nodes (id) ON DELETE CASCADE DEFERRABLE,
    spill_node integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED,
    subcarea double precision,
    min_level double precision,
    max_level double precision,
    init_level double precision,
    oper_rule_type integer,
    up_basin integer REFERENCES timeseries (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
    rain integer REFERENCES timeseries (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
    evaporation integer REFERENCES timeseries (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE IF NOT EXISTS wrm_reservoir_leakage (
    reservoir integer NOT NULL REFERENCES wrm_reservoirs (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL CHECK (num >= 0),
    value_a double precision,
    value_b double precision,
    value_c double precision,
    value_d double precision,
    value_sigma double precision,
    PRIMARY KEY (reservoir, num)
);

CREATE TABLE IF NOT EXISTS wrm_reservoir_hsvb (
    reservoir integer NOT NULL REFERENCES wrm_reservoirs (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL CHECK (num >= 0),
    h double precision,
    v double precision,
    s double precision,
    PRIMARY KEY (reservoir, num)
);

CREATE TABLE IF NOT EXISTS wrm_target_rules (
    reservoir integer NOT NULL REFERENCES wrm_reservoirs (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL DEFAULT 0,
    season integer NOT NULL CHECK (season IN (0, 1)),
    year integer NOT NULL DEFAULT 0,
    val double precision,
    PRIMARY KEY (reservoir, num, season, year)
);

CREATE TABLE IF NOT EXISTS wrm_reservoir_parameters (
    reservoir integer NOT NULL REFERENCES wrm_reservoirs (id) ON DELETE CASCADE DEFERRABLE,
    type integer NOT NULL CHECK (type IN (0, 1)),
    num integer NOT NULL CHECK (num >= 0),
    season integer NOT NULL CHECK (season IN (0, 1)),
    year integer NOT NULL DEFAULT 0,
    a double precision,
    b double precision,
    PRIMARY KEY (reservoir, type, num, season, year)
);

CREATE TABLE IF NOT EXISTS wrm_borehole_groups (
    id integer PRIMARY KEY REFERENCES wrm_nodes (id) ON DELETE CASCADE DEFERRABLE,
    threshold_lo double precision,
    threshold_up double precision,
    pump_capacity double precision,
    spec_energy double precision,
    activation_cost double precision,
    unit_pump_cost double precision,
    node integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE IF NOT EXISTS wrm_inflows (
    id integer PRIMARY KEY REFERENCES wrm_nodes (id) ON DELETE CASCADE DEFERRABLE,
    node integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED,
    ts integer REFERENCES timeseries (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE IF NOT EXISTS wrm_lines (
    id integer PRIMARY KEY REFERENCES wrm_gentities (id) ON DELETE CASCADE DEFERRABLE,
    length_ln double precision
);

CREATE TABLE IF NOT EXISTS wrm_conduits (
    id integer PRIMARY KEY REFERENCES wrm_lines (id) ON DELETE CASCADE DEFERRABLE,
    node_up integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED,
    node_down integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED,
    inletlevel double precision,
    outletlevel double precision,
    outlet_var boolean
);

CREATE TABLE IF NOT EXISTS wrm_conduit_discharge_capacity (
    conduit integer NOT NULL REFERENCES wrm_conduits (id) ON DELETE CASCADE DEFERRABLE,
    date_dc timestamp NOT NULL,
    head double precision,
    val double precision
);
CREATE INDEX IF NOT EXISTS wrm_conduit_discharge_capacity_conduit
    ON wrm_conduit_discharge_capacity (conduit, date_dc);

CREATE TABLE IF NOT EXISTS wrm_aqueduct_structures (
    id integer PRIMARY KEY REFERENCES wrm_conduits (id) ON DELETE CASCADE DEFERRABLE,
    activation_cost double precision,
    decrease_coeff double precision,
    reverse_aq integer REFERENCES wrm_aqueduct_structures (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED
);

CREATE TABLE IF NOT EXISTS wrm_leakage_conduits (
    conduit integer NOT NULL REFERENCES wrm_conduits (id) ON DELETE CASCADE DEFERRABLE,
    date_leak timestamp NOT NULL,
    val double precision,
    PRIMARY KEY (conduit, date_leak)
);

CREATE TABLE IF NOT EXISTS wrm_aqueducts (
    id integer PRIMARY KEY REFERENCES wrm_aqueduct_structures (id) ON DELETE CASCADE DEFERRABLE,
    unit_water_cost double precision
);

CREATE TABLE IF NOT EXISTS wrm_energy_transformators (
    id integer PRIMARY KEY REFERENCES wrm_aqueduct_structures (id) ON DELETE CASCADE DEFERRABLE
);

CREATE TABLE IF NOT EXISTS wrm_psi_curves (
    etrans integer NOT NULL REFERENCES wrm_energy_transformators (id) ON DELETE CASCADE DEFERRABLE,
    date_psi timestamp NOT NULL,
    head double precision,
    val double precision
);
CREATE INDEX IF NOT EXISTS wrm_psi_curves_etrans ON wrm_psi_curves (etrans, date_psi);

CREATE TABLE IF NOT EXISTS wrm_pumps (
    id integer PRIMARY KEY REFERENCES wrm_energy_transformators (id) ON DELETE CASCADE DEFERRABLE,
    booster boolean,
    unit_pump_cost double precision
);

CREATE TABLE IF NOT EXISTS wrm_turbines (
    id integer PRIMARY KEY REFERENCES wrm_energy_transformators (id) ON DELETE CASCADE DEFERRABLE,
    inst_capacity double precision,
    units integer,
    firm_profit double precision,
    second_profit double precision,
    param_e double precision
);

CREATE TABLE IF NOT EXISTS wrm_river_segments (
    id integer PRIMARY KEY REFERENCES wrm_conduits (id) ON DELETE CASCADE DEFERRABLE,
    slope double precision,
    width double precision,
    bank_slope double precision,
    roughness double precision,
    qmax double precision,
    qmin double precision
);

-- Targets: rows of a version, not geographic entities

CREATE TABLE IF NOT EXISTS wrm_targets (
    id integer PRIMARY KEY,
    scenario integer NOT NULL REFERENCES wrm_scenarios (id) ON DELETE CASCADE DEFERRABLE,
    name text,
    name_en text,
    descr text,
    descr_en text,
    x_canvas integer,
    y_canvas integer,
    label_x integer,
    label_y integer,
    ref integer REFERENCES gentities (id) DEFERRABLE INITIALLY DEFERRED,
    return_node integer REFERENCES wrm_nodes (id) DEFERRABLE INITIALLY DEFERRED,
    return_ratio double precision,
    category integer,
    priority integer,
    active boolean,
    weight double precision,
    failure double precision,
    use_const_val boolean,
    const_data_val double precision
);
CREATE INDEX IF NOT EXISTS wrm_targets_scenario ON wrm_targets (scenario);
-- The 1-based place in the scenario's target list: targets of equal priority share water in list order.
ALTER TABLE wrm_targets ADD COLUMN IF NOT EXISTS num integer;

CREATE TABLE IF NOT EXISTS wrm_curves_targets (
    target integer NOT NULL REFERENCES wrm_targets (id) ON DELETE CASCADE DEFERRABLE,
    year integer NOT NULL,
    num integer NOT NULL CHECK (num >= 1),
    value double precision,
    PRIMARY KEY (target, year, num)
);

-- Runs: the common part of simulations and optimisations

CREATE TABLE IF NOT EXISTS wrm_calculations (
    id integer PRIMARY KEY,
    scenario integer NOT NULL REFERENCES wrm_scenarios (id) ON DELETE CASCADE DEFERRABLE,
    name text,
    start_time timestamp,
    end_time timestamp,
    abort boolean
);
CREATE INDEX IF NOT EXISTS wrm_calculations_scenario ON wrm_calculations (scenario);

-- Rules, objectives and control variables

CREATE TABLE IF NOT EXISTS wrm_multiobjective_functions (
    id integer PRIMARY KEY,
    scenario integer NOT NULL REFERENCES wrm_scenarios (id) ON DELETE CASCADE DEFERRABLE,
    name text,
    name_en text,
    descr text,
    descr_en text
);

CREATE TABLE IF NOT EXISTS wrm_objective_functions (
    mobj_function integer NOT NULL REFERENCES wrm_multiobjective_functions (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL CHECK (num >= 1),
    PRIMARY KEY (mobj_function, num)
);

CREATE TABLE IF NOT EXISTS wrm_of_criteria (
    mobj_function integer NOT NULL,
    num_obj_fctn integer NOT NULL,
    num integer NOT NULL CHECK (num >= 1),
    type integer,
    ref_gentity integer REFERENCES gentities (id) DEFERRABLE INITIALLY DEFERRED,
    ref_target integer REFERENCES wrm_targets (id) DEFERRABLE INITIALLY DEFERRED,
    weight double precision,
    PRIMARY KEY (mobj_function, num_obj_fctn, num),
    FOREIGN KEY (mobj_function, num_obj_fctn) REFERENCES wrm_objective_functions (mobj_function, num)
        ON DELETE CASCADE DEFERRABLE,
    CHECK (ref_gentity IS NULL OR ref_target IS NULL)
);

CREATE TABLE IF NOT EXISTS wrm_control_var_sets (
    id integer PRIMARY KEY,
    scenario integer NOT NULL REFERENCES wrm_scenarios (id) ON DELETE CASCADE DEFERRABLE,
    name text,
    name_en text,
    descr text,
    descr_en text
);

CREATE TABLE IF NOT EXISTS wrm_control_vars (
    control_var_set integer NOT NULL REFERENCES wrm_control_var_sets (id) ON DELETE CASCADE DEFERRABLE,
    num integer NOT NULL CHECK (num >= 1),
    type integer,
    distribution integer,
    ref_gentity integer REFERENCES gentities (id) DEFERRABLE INITIALLY DEFERRED,
    ref_target integer REFERENCES wrm_targets (id) DEFERRABLE INITIALLY DEFERRED,
    minval double precision,
    maxval double precision,
    PRIMARY KEY (control_var_set, num),
    CHECK (ref_gentity IS NULL OR ref_target IS NULL)
);

CREATE TABLE IF NOT EXISTS wrm_optimisations (
    id integer PRIMARY KEY REFERENCES wrm_calculations (id) ON DELETE CASCADE DEFERRABLE,
    mobj_function integer REFERENCES wrm_multiobjective_functions (id) ON DELETE CASCADE DEFERRABLE,
    ctrl_var_set integer REFERENCES wrm_control_var_sets (id) ON DELETE SET NULL DEFERRABLE
);

CREATE TABLE IF NOT EXISTS wrm_simulations (
    id integer PRIMARY KEY REFERENCES wrm_calculations (id) ON DELETE CASCADE DEFERRABLE,
    optimisation integer REFERENCES wrm_optimisations (id) ON DELETE CASCADE DEFERRABLE
);

CREATE TABLE IF NOT EXISTS wrm_rule_sets (
    id integer PRIMARY KEY,
    scenario integer NOT NULL REFERENCES wrm_scenarios (id) ON DELETE CASCADE DEFERRABLE,
    simulation integer REFERENCES wrm_simulations (id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
    name text,
    name_en text,
    descr text,
    descr_en text,
    perf_index double precision
);

CREATE TABLE IF NOT EXISTS wrm_rule_sets_reservoirs (
    rule_set integer NOT NULL REFERENCES wrm_rule_sets (id) ON DELETE CASCADE DEFERRABLE,
    reservoir integer NOT NULL REFERENCES wrm_reservoirs (id) ON DELETE CASCADE DEFERRABLE,
    parametric boolean,
    season integer NOT NULL CHECK (season IN (0, 1)),
    year integer NOT NULL DEFAULT 0,
    a double precision,
    b double precision,
    volume double precision,
    PRIMARY KEY (rule_set, reservoir, season, year)
);

CREATE TABLE IF NOT EXISTS wrm_rule_sets_borehole_groups (
    rule_set integer NOT NULL REFERENCES wrm_rule_sets (id) ON DELETE CASCADE DEFERRABLE,
    bh_group integer NOT NULL REFERENCES wrm_borehole_groups (id) ON DELETE CASCADE DEFERRABLE,
    threshold_lo double precision,
    threshold_up double precision,
    PRIMARY KEY (rule_set, bh_group)
);

CREATE TABLE IF NOT EXISTS wrm_control_var_data (
    control_var_set integer NOT NULL,
    num_contr_var integer NOT NULL,
    num integer NOT NULL,
    simulation integer NOT NULL REFERENCES wrm_simulations (id) ON DELETE CASCADE DEFERRABLE,
    value double precision,
    PRIMARY KEY (simulation, control_var_set, num_contr_var, num),
    FOREIGN KEY (control_var_set, num_contr_var) REFERENCES wrm_control_vars (control_var_set, num)
        ON DELETE CASCADE DEFERRABLE
);

CREATE TABLE IF NOT EXISTS wrm_criterion_data (
    mobj_function integer NOT NULL,
    num_obj_fctn integer NOT NULL,
    num_crit integer NOT NULL,
    simulation integer NOT NULL REFERENCES wrm_simulations (id) ON DELETE CASCADE DEFERRABLE,
    value double precision,
    PRIMARY KEY (simulation, mobj_function, num_obj_fctn, num_crit),
    FOREIGN KEY (mobj_function, num_obj_fctn, num_crit) REFERENCES wrm_of_criteria (mobj_function, num_obj_fctn, num)
        ON DELETE CASCADE DEFERRABLE
);
