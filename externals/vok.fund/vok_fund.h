// vok.fund: takes a list of (frequency, amplitude) pairs, such as the peaks of
// a spectrum, lets every pair vote with its amplitude for the fundamentals of
// which it could be the first to seventh harmonic, and sends the winner as a
// note number on a grid of quarter to whole semitones, with the summed
// amplitude that elected it.
#ifndef VOK_FUND_H
#define VOK_FUND_H

#include "host_api.h"

typedef struct _vok_fund {
    t_object ob;      // the header; its outlet list holds the only outlet
    double *scores;   // VOK_FUND_BINS bins, owned; rebuilt by every list
    double grid;      // grid step in semitones: 0.25, 0.5, 0.75 or 1
    double inv_ref;   // 1 / 440 Hz, the frequency of note 69
    double freqmin;   // lowest accepted fundamental, Hz
    double freqmax;   // highest accepted fundamental, Hz
    double midimin;   // lower note bound, inclusive
    double midimax;   // upper note bound, inclusive
    double last_fund; // the last fundamental sent within the bounds
} t_vok_fund;

extern t_class *vok_fund_class;

double vok_fund_ftom_grid(t_vok_fund *x, double f);
void vok_fund_list(t_vok_fund *x, t_symbol *s, long argc, t_atom *argv);

void *vok_fund_new(t_symbol *s, long argc, t_atom *argv);
void vok_fund_free(t_vok_fund *x);
void vok_fund_assist(t_vok_fund *x, void *b, long m, long a, char *s);

t_max_err vok_fund_setattr_grid(t_vok_fund *x, t_object *attr, long argc, t_atom *argv);
t_max_err vok_fund_setattr_freqmin(t_vok_fund *x, t_object *attr, long argc, t_atom *argv);
t_max_err vok_fund_setattr_freqmax(t_vok_fund *x, t_object *attr, long argc, t_atom *argv);

#endif
