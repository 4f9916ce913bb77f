/* The batch peer on libharu: COUNT one-page sheets of the peer workload
 * (bench-peers/layout.h: 40 labels, 3 rectangles, the two JPEGs verbatim,
 * no compression), one document and one file each, numbered from FIRST:
 *   hpdf_batch FOLDER FIRST COUNT plain|safe
 * "plain" lets libharu write each file in place; "safe" writes it to a
 * temporary name, flushes it to the disk (fsync) and renames it, then syncs
 * the folder once at the end: the guarantee Valorix's batch gives. */
#include <fcntl.h>
#include <hpdf.h>
#include <stdlib.h>
#include <unistd.h>

#include "layout.h"

static void on_error(HPDF_STATUS e, HPDF_STATUS d, void *u) {
  (void)u;
  fprintf(stderr, "libharu error 0x%04X detail %u\n", (unsigned)e, (unsigned)d);
  exit(1);
}

static void sheet(const char *path, char cp[NLABELS][160]) {
  HPDF_Doc pdf = HPDF_New(on_error, NULL);
  HPDF_SetCompressionMode(pdf, HPDF_COMP_NONE);
  HPDF_Font reg = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
  HPDF_Font bold = HPDF_GetFont(pdf, "Helvetica-Bold", "WinAnsiEncoding");
  HPDF_Image im1 = HPDF_LoadJpegImageFromFile(pdf, IMG1.path);
  HPDF_Image im2 = HPDF_LoadJpegImageFromFile(pdf, IMG2.path);
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(page, PAGE_W);
  HPDF_Page_SetHeight(page, PAGE_H);
  for (int r = 0; r < 3; r++) {
    HPDF_Page_SetRGBFill(page, RECTS[r].r, RECTS[r].g, RECTS[r].b);
    HPDF_Page_Rectangle(page, RECTS[r].x, RECTS[r].y, RECTS[r].w, RECTS[r].h);
    HPDF_Page_Fill(page);
  }
  HPDF_Page_DrawImage(page, im1, IMG1.x, IMG1.y, IMG1.w, IMG1.h);
  HPDF_Page_DrawImage(page, im2, IMG2.x, IMG2.y, IMG2.w, IMG2.h);
  HPDF_Page_SetRGBFill(page, 0, 0, 0);
  HPDF_Page_BeginText(page);
  HPDF_Font cur = NULL;
  for (int i = 0; i < NLABELS; i++) {
    HPDF_Font f = LABELS[i].bold ? bold : reg;
    if (f != cur) { HPDF_Page_SetFontAndSize(page, f, FONT_SIZE); cur = f; }
    double x = LABELS[i].x;
    if (LABELS[i].right) x -= HPDF_Page_TextWidth(page, cp[i]);
    HPDF_Page_TextOut(page, x, LABELS[i].y, cp[i]);
  }
  HPDF_Page_EndText(page);
  HPDF_SaveToFile(pdf, path);
  HPDF_Free(pdf);
}

int main(int argc, char **argv) {
  if (argc != 5) { fprintf(stderr, "usage: hpdf_batch FOLDER FIRST COUNT plain|safe\n"); return 2; }
  const char *folder = argv[1];
  const long first = atol(argv[2]), count = atol(argv[3]);
  const int safe = strcmp(argv[4], "safe") == 0;
  static char cp[NLABELS][160];
  /* Each sheet is page 1 of 1. */
  for (int i = 0; i < NLABELS; i++) {
    char buf[64];
    utf8_to_cp1252(label_text(i, 1, 1, buf, sizeof buf), cp[i], sizeof cp[i]);
  }
  char path[4096], temp[4096];
  for (long n = first; n < first + count; n++) {
    snprintf(path, sizeof path, "%s/sheet-%06ld.pdf", folder, n);
    if (!safe) { sheet(path, cp); continue; }
    snprintf(temp, sizeof temp, "%s/.sheet-%06ld.pdf.tmp", folder, n);
    sheet(temp, cp);
    int fd = open(temp, O_WRONLY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0 || close(fd) != 0 || rename(temp, path) != 0) { perror(temp); return 1; }
  }
  if (safe) {
    int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0) { perror(folder); return 1; }
    close(dir);
  }
  return 0;
}
