-- Server functions and the trigger that completes what the foreign keys cannot cascade.
-- Safe to load again: every definition is replaced.

SET search_path TO hydro, public;

-- The most specific table that holds a row for the entity: starting at the given table, go down the
-- class-table layout as long as a more specific table has a row with this id. A level of -1 goes all
-- the way down; a level n >= 0 at most n tables down.
CREATE OR REPLACE FUNCTION subtable(base text, entity integer, level integer) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    current text := base;
    depth integer := 0;
    child text;
    found_row boolean;
    moved boolean;
BEGIN
    LOOP
        EXIT WHEN level >= 0 AND depth >= level;
        moved := false;
        FOR child IN SELECT tablename FROM hydro.table_hierarchy WHERE parent = current ORDER BY tablename LOOP
            EXECUTE format('SELECT EXISTS (SELECT 1 FROM hydro.%I WHERE id = $1)', child) INTO found_row USING entity;
            IF found_row THEN
                current := child;
                depth := depth + 1;
                moved := true;
                EXIT;
            END IF;
        END LOOP;
        EXIT WHEN NOT moved;
    END LOOP;
    RETURN current;
END;
$$;

-- Deletes the components of a scenario version with everything that hangs on them (their series
-- included). The references to the series are cleared first: a series deleted in the same cascade as
-- its reservoir would otherwise set the reservoir's reference to NULL after the reservoir's parent rows
-- are gone, which the reservoir's own foreign key then refuses.
CREATE OR REPLACE FUNCTION delete_version_gentities(version integer) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE hydro.wrm_reservoirs SET up_basin = NULL, rain = NULL, evaporation = NULL
    WHERE id IN (SELECT gentity FROM hydro.gentities_scenarios WHERE scenario = version)
      AND (up_basin IS NOT NULL OR rain IS NOT NULL OR evaporation IS NOT NULL);
    UPDATE hydro.wrm_inflows SET ts = NULL
    WHERE id IN (SELECT gentity FROM hydro.gentities_scenarios WHERE scenario = version) AND ts IS NOT NULL;
    DELETE FROM hydro.gentities
    WHERE id IN (SELECT gentity FROM hydro.gentities_scenarios WHERE scenario = version);
END;
$$;

-- A scenario version's components are linked to it only through gentities_scenarios, so deleting the
-- version (or its project) would leave them behind: take them with it.
CREATE OR REPLACE FUNCTION delete_scenario_gentities() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM hydro.delete_version_gentities(OLD.id);
    RETURN OLD;
END;
$$;

CREATE OR REPLACE TRIGGER scenarios_delete_gentities
    BEFORE DELETE ON scenarios
    FOR EACH ROW EXECUTE FUNCTION delete_scenario_gentities();
