-- The rows of the lookup tables. Safe to load again: existing rows are kept as they are.

SET search_path TO hydro, public;

-- The kinds of model that share the database; this program's projects refer to 2.
INSERT INTO models (id, descr) VALUES
    (1, 'Hydrognomon'),
    (2, 'Morvane'),
    (3, 'Model 3'),
    (4, 'Model 4'),
    (5, 'Model 5'),
    (6, 'Model 6'),
    (7, 'Model 7'),
    (8, 'Model 8'),
    (9, 'Model 9'),
    (10, 'Model 10')
ON CONFLICT (id) DO NOTHING;

INSERT INTO class_names (tablename, class_name) VALUES
    ('gentities', 'Geographic entity'),
    ('wrm_gentities', 'Network component'),
    ('wrm_points', 'Point component'),
    ('wrm_nodes', 'Junction'),
    ('wrm_river_nodes', 'River node'),
    ('wrm_reservoirs', 'Reservoir'),
    ('wrm_borehole_groups', 'Borehole group'),
    ('wrm_inflows', 'Inflow'),
    ('wrm_lines', 'Line component'),
    ('wrm_conduits', 'Conduit'),
    ('wrm_aqueduct_structures', 'Aqueduct structure'),
    ('wrm_aqueducts', 'Aqueduct'),
    ('wrm_energy_transformators', 'Energy transformation unit'),
    ('wrm_pumps', 'Pump'),
    ('wrm_turbines', 'Turbine'),
    ('wrm_river_segments', 'River segment')
ON CONFLICT (tablename) DO NOTHING;

INSERT INTO table_hierarchy (tablename, parent) VALUES
    ('gentities', NULL),
    ('wrm_gentities', 'gentities'),
    ('wrm_points', 'wrm_gentities'),
    ('wrm_nodes', 'wrm_points'),
    ('wrm_river_nodes', 'wrm_nodes'),
    ('wrm_reservoirs', 'wrm_nodes'),
    ('wrm_borehole_groups', 'wrm_nodes'),
    ('wrm_inflows', 'wrm_nodes'),
    ('wrm_lines', 'wrm_gentities'),
    ('wrm_conduits', 'wrm_lines'),
    ('wrm_aqueduct_structures', 'wrm_conduits'),
    ('wrm_aqueducts', 'wrm_aqueduct_structures'),
    ('wrm_energy_transformators', 'wrm_aqueduct_structures'),
    ('wrm_pumps', 'wrm_energy_transformators'),
    ('wrm_turbines', 'wrm_energy_transformators'),
    ('wrm_river_segments', 'wrm_conduits')
ON CONFLICT (tablename) DO NOTHING;

INSERT INTO ttypes (id, descr) VALUES
    (1, 'Measured'),
    (2, 'Processed'),
    (3, 'Synthetic'),
    (4, 'Forecast')
ON CONFLICT (id) DO NOTHING;

-- The time step codes of the time-series library.
INSERT INTO tsteps (id, descr) VALUES
    (0, 'Unspecified'),
    (1, 'Ten-minute'),
    (2, 'Hourly'),
    (3, 'Daily'),
    (4, 'Monthly'),
    (5, 'Annual'),
    (6, 'Variable'),
    (7, 'Five-minute')
ON CONFLICT (id) DO NOTHING;

-- The variable type codes of the time-series library.
INSERT INTO var_types (id, descr) VALUES
    (0, 'Unknown'),
    (1, 'Instantaneous'),
    (2, 'Cumulative'),
    (3, 'Average'),
    (4, 'Maximum'),
    (5, 'Minimum'),
    (6, 'Stdev')
ON CONFLICT (id) DO NOTHING;

INSERT INTO vars (id, descr) VALUES
    (1, 'Runoff'),
    (2, 'Rainfall'),
    (3, 'Evaporation'),
    (4, 'Inflow'),
    (5, 'Discharge'),
    (6, 'Water level'),
    (7, 'Storage')
ON CONFLICT (id) DO NOTHING;

INSERT INTO units (id, symbol, descr) VALUES
    (1, 'hm3', 'cubic hectometres'),
    (2, 'mm', 'millimetres'),
    (3, 'm3/s', 'cubic metres per second'),
    (4, 'm', 'metres')
ON CONFLICT (id) DO NOTHING;
