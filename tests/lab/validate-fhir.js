// Validates FHIR R4 JSON files with the `fhir` package of the npm registry
// (installed by scripts/install-test-deps.sh): prints every error and
// exits 1 when a file is not valid. Warnings and notes (value sets the
// package does not hold, such as LOINC's) are not faults of the file.
const { Fhir } = require('fhir');
const fs = require('fs');
const fhir = new Fhir();
let failed = false;
for (const file of process.argv.slice(2)) {
  const result = fhir.validate(JSON.parse(fs.readFileSync(file, 'utf8')), { errorOnUnexpected: true });
  const errors = result.messages.filter((m) => m.severity === 'error');
  if (!result.valid || errors.length > 0) {
    failed = true;
    for (const e of errors) console.log(`${file}: ${e.location}: ${e.message}`);
  }
}
process.exit(failed ? 1 : 0);
