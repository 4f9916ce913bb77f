# The Debian package, made by CPack from the install rules (cmake/Install.cmake):
# scripts/package-deb.sh builds it as dist/valorix_<version>_<arch>.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME valorix)
set(CPACK_PACKAGE_VENDOR "Camille Exemple")
set(CPACK_PACKAGE_CONTACT "Camille Exemple <valorix@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lipid panel calculator for physicians (French)")
# Debian wants an English description; the program itself speaks French.
set(CPACK_PACKAGE_DESCRIPTION
"Valorix evaluates one patient's blood lipid panel. From total cholesterol,
HDL cholesterol, triglycerides and apolipoprotein B it derives VLDL
cholesterol and LDL cholesterol (Friedewald and Planella), classifies the
panel (normal, hypercholesterolaemia, hypertriglyceridaemia or mixed
hyperlipidaemia) and shows the values as a chart titled with the verdict.
It prints a one-page A4 report and exports a PDF result sheet. It also
reads the result files laboratories send (FHIR R4, HL7 v2, HPRIM).
.
The user interface is in French. The package also holds valorix-sheet,
which writes the same PDF result sheet from the command line, without a
display.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The website the About box names.
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.org/valorix)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries come from the binaries (dpkg-shlibdeps); what the program
# loads at run time without linking it is named here: the Liberation fonts
# that stand in for Arial (Liberation 2: fonts-liberation from Debian 13 on,
# fonts-liberation2 on Debian 12, whose fonts-liberation is 1.x), Qt's
# French texts and its platform plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation (>= 1:2) | fonts-liberation2, icc-profiles-free, qt6-translations-l10n, qt6-qpa-plugins")
# Wayland sessions, the web and mail links of the About box, the scripts
# Liberation Sans lacks in the windows, printing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")

include(CPack)
